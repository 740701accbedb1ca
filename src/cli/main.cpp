#include "cli/cli_app.hpp"

#include <string>
#include <vector>

int main(int argc, char** argv)
{
    return sovex::cli::run_cli(std::vector<std::string>(argv + 1, argv + argc));
}
