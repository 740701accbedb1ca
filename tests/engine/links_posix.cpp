#include "engine_fixture.hpp"

#include <sys/resource.h>
#include <unistd.h>

namespace sovex::test {

bool make_link(const std::filesystem::path& link, const std::filesystem::path& target, bool)
{
    return ::symlink(target.c_str(), link.c_str()) == 0;
}

// A file's mode never stops its removal here; only its folder's does.
bool mark_read_only(const std::filesystem::path&)
{
    return false;
}

// Links need no help to go: removing a tree never follows them here.
void remove_made_links() {}

OpenFileLimit::OpenFileLimit(int headroom)
{
    rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return;
    const int lowest_free = ::dup(0);
    if (lowest_free < 0)
        return;
    ::close(lowest_free);
    const rlim_t saved = limit.rlim_cur;
    limit.rlim_cur = rlim_t(lowest_free + headroom);
    if (::setrlimit(RLIMIT_NOFILE, &limit) == 0)
        saved_ = static_cast<long long>(saved);
}

OpenFileLimit::~OpenFileLimit()
{
    rlimit limit {};
    if (active() && ::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = rlim_t(saved_);
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

}  // namespace sovex::test
