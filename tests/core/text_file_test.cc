/*
 * Checks how errno values turn into runtime error codes and how TTextFile buffers, writes and
 * replaces a file on a real file system. Rewrite, Write and Close return an errno, 0 for success,
 * which the tests compare with 0 or pass through InOutFailureFromErrno to check code and message.
 * The file tests share a fixture that gives each a fresh temporary folder. A full disk is played
 * by /dev/full or, where an old file has to survive, by a file-size limit on the whole process.
 */
#include "platform/core/text_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/exceptions.h"

namespace tamberlo {
namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X's, so it needs a writable string, and root_ is
    // taken only after the call.
    std::string pattern = (fs::temp_directory_path() / "tamberlo-text-file-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string Path(const std::string& name) const { return (root_ / name).string(); }

  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file when this returns; binary mode keeps CR LF as given.
  static void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string, so a test that must tell missing from
  // empty has to check existence too.
  static std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The iterator's own descriptor is counted as well, the same one extra at each call, so only the
  // difference between two counts has a meaning.
  static long OpenDescriptorCount() {
    return std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator());
  }

  fs::path root_;
};

struct ErrnoCase {
  int error;
  int code;
  const char* message;
};

TEST(InOutFailureFromErrnoTest, TranslatesTheSystemErrorsToTheRuntimeCodes) {
  const ErrnoCase cases[] = {
      {ENOENT, 2, "File not found"},
      {ENOTDIR, 3, "Invalid filename"},
      {ENAMETOOLONG, 3, "Invalid filename"},
      {EINVAL, 3, "Invalid filename"},
      {ELOOP, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},
      {ENFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},
      {EPERM, 5, "File access denied"},
      {EROFS, 5, "File access denied"},
      {EISDIR, 5, "File access denied"},
      {ETXTBSY, 5, "File access denied"},
      {EBUSY, 5, "File access denied"},
      {ENOSPC, 101, "Disk full"},
      {EDQUOT, 101, "Disk full"},
      {EFBIG, 101, "Disk full"},
      // Any other errno keeps its number, also where the number is one of the
      // runtime's own codes: errno 5 is EIO, errno 100 is no end-of-file error.
      {EIO, EIO, "I/O error 5"},
      {EINTR, EINTR, "I/O error 4"},
      {100, 100, "I/O error 100"},
      {ENETUNREACH, ENETUNREACH, "I/O error 101"},
  };
  for (const ErrnoCase& c : cases) {
    const InOutFailure failure = InOutFailureFromErrno(c.error);
    EXPECT_EQ(failure.Code, c.code) << "errno " << c.error;
    EXPECT_EQ(failure.Message, c.message) << "errno " << c.error;
  }
  const InOutFailure none = InOutFailureFromErrno(0);
  EXPECT_EQ(none.Code, 0);
  EXPECT_EQ(none.Message, "");
}

TEST(InOutFailureFromErrnoTest, RaiseThrowsTheCodeAndMessageOnlyOnFailure) {
  EXPECT_NO_THROW(RaiseInOutError(0));
  try {
    RaiseInOutError(EISDIR);
    FAIL() << "no error raised";
  } catch (const EInOutError& error) {
    EXPECT_EQ(error.Code(), 5);
    EXPECT_EQ(error.Message(), "File access denied");
  }
}

TEST_F(TextFileTest, WritesBytesUnchangedAndReplacesAnExistingFile) {
  const std::string path = Path("out.txt");
  WriteFile(path, std::string(300000, 'x'));  // longer than what replaces it
  // Spans several buffers, with CR LF pairs, a lone LF CR and non-ASCII bytes.
  std::string expected;
  TTextFile file;
  ASSERT_EQ(file.Rewrite(path), 0);
  for (int i = 0; i < 20000; ++i) {
    // Every seventh line, from i = 0, ends up as LF CR CR LF; i = 8 gives five high bytes, a
    // space, the digit and CR LF. The total stays below the 300000 old bytes, so a leftover tail
    // would show.
    const std::string line = (i % 7 == 0) ? std::string("\n\r") : "\xCF\xE0\xEF\xEA\xE0 " + std::to_string(i);
    ASSERT_EQ(file.Write(line), 0);
    ASSERT_EQ(file.Write("\r\n"), 0);
    expected += line + "\r\n";
  }
  ASSERT_GT(expected.size(), 2 * TTextFile::kBufferSize);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadFile(path), expected);
}

TEST_F(TextFileTest, OpeningAndClosingWithNothingWrittenEmptiesTheFile) {
  const std::string path = Path("out.txt");
  WriteFile(path, "old contents\r\n");
  TTextFile file;
  ASSERT_EQ(file.Rewrite(path), 0);
  ASSERT_EQ(file.Close(), 0);
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
}

TEST_F(TextFileTest, OpenFailuresGiveTheRuntimeCodes) {
  WriteFile(Path("plain"), "x");
  fs::create_directory(Path("folder"));
  // The two links point at each other, so opening either gives ELOOP; the first is made while its
  // target does not exist, which symbolic links allow.
  fs::create_symlink(Path("loop-b"), Path("loop-a"));
  fs::create_symlink(Path("loop-a"), Path("loop-b"));
  const struct {
    std::string path;
    int code;
    const char* message;
  } cases[] = {
      {Path("missing/out.txt"), 2, "File not found"},
      {Path("plain/out.txt"), 3, "Invalid filename"},
      {Path(std::string(NAME_MAX + 1, 'n')), 3, "Invalid filename"},
      {Path("loop-a"), 3, "Invalid filename"},
      {Path("folder"), 5, "File access denied"},
  };
  for (const auto& c : cases) {
    TTextFile file;
    const InOutFailure result = InOutFailureFromErrno(file.Rewrite(c.path));
    EXPECT_EQ(result.Code, c.code) << c.path;
    EXPECT_EQ(result.Message, c.message) << c.path;
    EXPECT_FALSE(file.IsOpen()) << c.path;
  }
  EXPECT_EQ(ReadFile(Path("plain")), "x");
  EXPECT_TRUE(fs::is_empty(Path("folder")));
}

TEST_F(TextFileTest, AFullDiskShowsAtTheCloseThatWritesOutTheBuffer) {
  const long descriptors_before = OpenDescriptorCount();
  TTextFile file;
  // /dev/full opens normally but answers a write with ENOSPC, so the error can come only when the
  // buffer is flushed.
  ASSERT_EQ(file.Rewrite("/dev/full"), 0);
  EXPECT_EQ(file.Write("a short line\r\n"), 0);  // still buffered
  const InOutFailure result = InOutFailureFromErrno(file.Close());
  EXPECT_EQ(result.Code, 101);
  EXPECT_EQ(result.Message, "Disk full");
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(OpenDescriptorCount(), descriptors_before);
}

TEST_F(TextFileTest, AFullDiskShowsAtTheWriteThatFillsTheBuffer) {
  TTextFile file;
  ASSERT_EQ(file.Rewrite("/dev/full"), 0);
  const std::string line(1000, 'l');
  int error = 0;
  std::size_t written = 0;
  while (error == 0 && written <= TTextFile::kBufferSize) {
    error = file.Write(line);
    // The failing line is counted too. With a buffer of 4096 bytes, say, the fifth line would fill
    // it and written would be 5000, so the last check asks for at least the buffer size.
    written += line.size();
  }
  const InOutFailure result = InOutFailureFromErrno(error);
  EXPECT_EQ(result.Code, 101);
  EXPECT_EQ(result.Message, "Disk full");
  EXPECT_GE(written, TTextFile::kBufferSize);
}

// Whatever stops a save, the old file stays as it was and nothing is left
// beside it: a file dropped while open, and a disk that fills up.
TEST_F(TextFileTest, AnUnfinishedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string path = Path("out.txt");
  const std::string old(3 * TTextFile::kBufferSize, 'o');
  WriteFile(path, old);
  const long descriptors_before = OpenDescriptorCount();
  {
    TTextFile file;
    ASSERT_EQ(file.Rewrite(path), 0);
    // One full buffer plus a short rest, so the file is dropped after taking more than the buffer
    // holds; the scope ends without Close.
    ASSERT_EQ(file.Write(std::string(TTextFile::kBufferSize, 'f')), 0);
    ASSERT_EQ(file.Write("still buffered"), 0);
  }
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(OpenDescriptorCount(), descriptors_before);

  // A file-size limit stands in for a full disk: writes past it fail with
  // EFBIG, which the runtime reports as a full disk.
  struct rlimit saved;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ kills the process; ignored, it lets the write past the limit return EFBIG.
  const auto saved_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Only the soft limit drops, so the saved value can be set again without privileges. At half a
  // buffer, the first full flush already runs into it.
  small.rlim_cur = TTextFile::kBufferSize / 2;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  int error = 0;
  {
    // As a save does it: the first error stops it, and the file is dropped.
    TTextFile file;
    error = file.Rewrite(path);
    for (int i = 0; error == 0 && i < 3; ++i) error = file.Write(std::string(TTextFile::kBufferSize, 'n'));
    if (error == 0) error = file.Close();
  }
  // Both settings are process-wide and go back before the checks below, whose output might itself
  // go to a file.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, saved_handler);
  const InOutFailure result = InOutFailureFromErrno(error);
  EXPECT_EQ(result.Code, 101);
  EXPECT_EQ(result.Message, "Disk full");
  EXPECT_EQ(ReadFile(path), old);
  EXPECT_EQ(std::distance(fs::directory_iterator(root_), fs::directory_iterator()), 1);
  EXPECT_EQ(OpenDescriptorCount(), descriptors_before);
}

}  // namespace
}  // namespace tamberlo
