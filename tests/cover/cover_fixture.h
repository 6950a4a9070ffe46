// What the cover program's tests share: running a program with its outputs
// kept, and reading a PDF back through poppler-utils.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/core/program_outcome.h"
#include "tests/core/temp_tree.h"

extern char** environ;

namespace tamberlo {

namespace fs = std::filesystem;

inline const std::string kFffd = "\xEF\xBF\xBD";
// The first bytes of a PNG image: CR LF at the end, NUL bytes inside.
inline const char kPngBytes[] = "\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR\r\n";
inline const std::string kPngStart(kPngBytes, sizeof kPngBytes - 1);

inline void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::vector<std::string> Split(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t start = 0, at;
  while ((at = text.find(end, start)) != std::string::npos) {
    lines.push_back(text.substr(start, at - start));
    start = at + end.size();
  }
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class CoverTest : public ::testing::Test {
 protected:
  /// Runs program (found on PATH unless it has a "/") with its standard input
  /// from in_path (or /dev/null) and its outputs kept.
  Outcome Run(const std::vector<std::string>& args, const std::string& in_path = "/dev/null") {
    const pid_t pid = Spawn(args, in_path);
    Outcome outcome;
    outcome.status = WaitWithWatchdog(pid);
    outcome.out = ReadFile(scratch_.Path("stdout"));
    outcome.err = ReadFile(scratch_.Path("stderr"));
    fs::remove(scratch_.Path("stdout"));
    fs::remove(scratch_.Path("stderr"));
    return outcome;
  }

  /// Starts program as Run does; -1 when it cannot be started.
  pid_t Spawn(const std::vector<std::string>& args, const std::string& in_path = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string out = scratch_.Path("stdout"), err = scratch_.Path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(error, 0) << args[0];
    return error == 0 ? pid : -1;
  }

  /// The exit status; -1 for a child ended by a signal (its number in
  /// signal), -3 for one still running after a minute, which is then killed.
  static int WaitWithWatchdog(pid_t pid, int* signal = nullptr) {
    if (pid < 0) return -1;
    int raw = 0;
    for (int waited = 0; waitpid(pid, &raw, WNOHANG) == 0; ++waited) {
      if (waited == 6000) {
        kill(pid, SIGKILL);
        waitpid(pid, &raw, 0);
        return -3;
      }
      usleep(10000);
    }
    if (signal != nullptr) *signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  Outcome Cover(std::vector<std::string> args, const std::string& in_path = "/dev/null") {
    args.insert(args.begin(), TAMBERLO_COVER_EXE);
    return Run(args, in_path);
  }

  /// The PDF's text in the order it was drawn, one entry per line of text.
  std::vector<std::string> PdfLines(const std::string& pdf) {
    const Outcome text = Run({"pdftotext", "-raw", "-enc", "UTF-8", pdf, "-"});
    EXPECT_EQ(text.status, 0) << text.err;
    std::vector<std::string> lines;
    for (std::string line : Split(text.out, "\n")) {
      if (!line.empty() && line[0] == '\f') line.erase(0, 1);
      if (!line.empty()) lines.push_back(line);
    }
    return lines;
  }

  std::string PdfInfo(const std::string& pdf, const std::string& field) {
    const Outcome info = Run({"pdfinfo", pdf});
    EXPECT_EQ(info.status, 0) << info.err;
    for (const std::string& line : Split(info.out, "\n")) {
      if (!line.starts_with(field + ":")) continue;
      const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
      return value == std::string::npos ? "" : line.substr(value);
    }
    return "";
  }

  /// The PDF's lines after its titles: the front's title, then the title
  /// along each spine, where pdftotext gives each word a line of its own.
  /// A tray card's back that the listing left to the title and the summary
  /// ("Папок: ...") is left off the end.
  std::vector<std::string> ListingAfterTitles(const std::string& pdf, const std::string& title) {
    std::vector<std::string> lines = PdfLines(pdf);
    std::vector<std::string> titles{title};
    for (int spine = 0; spine < 2; ++spine)
      for (const std::string& word : Split(title, " ")) titles.push_back(word);
    const std::size_t count = std::min(titles.size(), lines.size());
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + count), titles);
    lines.erase(lines.begin(), lines.begin() + count);
    if (!lines.empty() && lines.back().starts_with("Папок: ")) lines.pop_back();
    if (!lines.empty() && lines.back() == title) lines.pop_back();
    return lines;
  }

  /// The files in the scratch folder, so a test sees what a run left behind.
  std::vector<std::string> ScratchFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(scratch_.Path()))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempTree scratch_{{"file"}};
};

}  // namespace tamberlo
