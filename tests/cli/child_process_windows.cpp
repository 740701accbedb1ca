#include "child_process.hpp"

#include <stdexcept>
#include <thread>

#include <windows.h>

namespace sovex::test {

namespace {

std::wstring wide(const std::string& text)
{
    const int size = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring out(std::size_t(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), out.data(), size);
    return out;
}

// The quoting that the C runtime's argument parser undoes.
void append_argument(std::wstring& line, const std::wstring& argument)
{
    line += L" \"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, L'\\');
    line += L'"';
}

std::string drain(HANDLE handle)
{
    std::string text;
    char buffer[65536];
    DWORD got = 0;
    while (::ReadFile(handle, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    return text;
}

struct PipePair {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    explicit PipePair(bool child_reads)
    {
        SECURITY_ATTRIBUTES inheritable {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
        if (!::CreatePipe(&read, &write, &inheritable, 0))
            throw std::runtime_error("CreatePipe failed");
        ::SetHandleInformation(child_reads ? write : read, HANDLE_FLAG_INHERIT, 0);
    }
};

}  // namespace

ChildResult run_child(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      std::string_view input)
{
    PipePair in(true);
    PipePair out(false);
    PipePair err(false);

    std::wstring line = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments)
        append_argument(line, wide(argument));

    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = in.read;
    startup.hStdOutput = out.write;
    startup.hStdError = err.write;
    PROCESS_INFORMATION process {};
    const BOOL started = ::CreateProcessW(program.wstring().c_str(), line.data(), nullptr, nullptr, TRUE,
                                          CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
    for (HANDLE handle : {in.read, out.write, err.write})
        ::CloseHandle(handle);
    if (!started) {
        for (HANDLE handle : {in.write, out.read, err.read})
            ::CloseHandle(handle);
        throw std::runtime_error("cannot start " + program.string());
    }

    ChildResult result;
    std::thread err_reader([&] { result.err = drain(err.read); });
    std::thread in_writer([&] {
        DWORD written = 0;
        if (!input.empty())
            ::WriteFile(in.write, input.data(), DWORD(input.size()), &written, nullptr);
        ::CloseHandle(in.write);
    });
    result.out = drain(out.read);
    err_reader.join();
    in_writer.join();
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    ::GetExitCodeProcess(process.hProcess, &code);
    result.exit_code = int(code);
    for (HANDLE handle : {out.read, err.read, process.hProcess, process.hThread})
        ::CloseHandle(handle);
    return result;
}

}  // namespace sovex::test
