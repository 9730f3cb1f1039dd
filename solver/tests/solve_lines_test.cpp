// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the line tool as a separate process and compares everything it prints. The input goes into
// a file in a fresh temporary directory, the shell redirects it into the program at
// SOLVE_LINES_PATH, and the output is read back from a second file before the directory is
// removed.
std::string runSolveLines(const std::string& input) {
    const auto dir =
        std::filesystem::temp_directory_path() /
        ("solve-lines-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
         std::to_string(reinterpret_cast<std::uintptr_t>(&input)));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the input is on disk before the
    // command starts.
    std::ofstream(dir / "in") << input;
#if defined(_WIN32)
    // cmd.exe takes off the outermost pair of quotes.
    const std::string command = std::string("\"\"") + SOLVE_LINES_PATH + "\" < \"" +
                                (dir / "in").string() + "\" > \"" + (dir / "out").string() + "\"\"";
#else
    const std::string command = std::string("'") + SOLVE_LINES_PATH + "' < '" +
                                (dir / "in").string() + "' > '" + (dir / "out").string() + "'";
#endif
    // EXPECT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::stringstream out;
    out << std::ifstream(dir / "out").rdbuf();
    std::filesystem::remove_all(dir);
    return out.str();
}

TEST(SolveLines, OneOutputLinePerInputLine) {
    // The third line ends in \r\n and must give no stray \r. The overflow line does not stop the
    // run, and "5" leaves b and c empty, which makes 5x² = 0.
    EXPECT_EQ(runSolveLines("1\t-3\t2\n"
                            "\t\t\n"
                            "\t2\t4\r\n"
                            "1\t0\t1\n"
                            "1e400\t1\t1\n"
                            "5\n"),
              "TwoRoots\tx1=2\tx2=1\n"
              "NeedCoefficients\ta=Введите а\tb=Введите b\n"
              "Linear\tx1=-2\tx2=Один корень\n"
              "NoRealRoots\tx1=Нет корней\tx2=Нет корней\n"
              "Overflow\n"
              "TwoRoots\tx1=0\tx2=0\n");
}

} // namespace
