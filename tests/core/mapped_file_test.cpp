// The mapped-file guard: a bus error on a mapping (the file cut by another
// program) while a guarded run reads it becomes a false result, the guard
// works again afterwards, and bus errors outside a guarded run keep their
// earlier handler.
#include "core/mapped_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace kv {
namespace {

namespace fs = std::filesystem;

class MappedFileTest : public ::testing::Test {
 protected:
  static constexpr size_t kSize = 4 * 4096;

  void SetUp() override {
    path_ = fs::temp_directory_path() / ("kv_mapped_file_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ASSERT_GE(fd_, 0);
    const std::string bytes(kSize, 'a');
    ASSERT_EQ(::pwrite(fd_, bytes.data(), bytes.size(), 0), ssize_t(kSize));
  }
  void TearDown() override {
    if (fd_ >= 0) ::close(fd_);
    fs::remove(path_);
  }

  // Cuts the file to `size` bytes through a descriptor of its own, as
  // another program would.
  void CutTo(off_t size) const {
    const int other = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::ftruncate(other, size), 0);
    ::close(other);
  }

  fs::path path_;
  int fd_ = -1;
};

// A mapping reads the file; once the file is cut, a read past its new end
// gives false, again and again, and a read of the part it still holds true.
TEST_F(MappedFileTest, ACutFileIsAnErrorAndTheGuardStaysUsable) {
  ASSERT_EQ(::pwrite(fd_, "xyz", 3, 5), 3);
  int error = -1;
  MappedFile map(fd_, kSize, error);
  ASSERT_TRUE(map) << error;
  EXPECT_EQ(error, 0);
  EXPECT_EQ(map.size(), kSize);

  const char* const bytes = map.data();
  volatile char seen = 0;
  auto readFirst = [&] { seen = bytes[6]; };
  ASSERT_TRUE(MappedAccess(readFirst));
  EXPECT_EQ(seen, 'y');

  CutTo(4096);
  auto readLast = [&] { seen = bytes[kSize - 1]; };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    seen = 0;
    EXPECT_FALSE(MappedAccess(readLast));
    sigset_t blocked;
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, nullptr, &blocked), 0);
    EXPECT_FALSE(sigismember(&blocked, SIGBUS));  // the handler's blocking taken back
    EXPECT_TRUE(MappedAccess(readFirst));
    EXPECT_EQ(seen, 'y');
  }
}

// An empty or unmappable file gives no mapping and the reason.
TEST_F(MappedFileTest, NothingToMapGivesTheReason) {
  int error = 0;
  EXPECT_FALSE(MappedFile(fd_, 0, error));
  EXPECT_NE(error, 0);
  EXPECT_FALSE(MappedFile(-1, kSize, error));
  EXPECT_EQ(error, EBADF);
}

// A level file is mapped by its name only when it holds whole records:
// never a missing file, a folder, an empty file or one cut inside a record.
TEST_F(MappedFileTest, ByNameOnlyFilesOfWholeRecords) {
  const fs::path folder = path_.string() + "_dir";
  fs::create_directory(folder);
  const fs::path empty = path_.string() + "_empty";
  { const int e = ::open(empty.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644); ::close(e); }
  const struct {
    fs::path path;
    size_t recordLength;
    size_t mapped;  // 0: no mapping
  } cases[] = {
      {path_, 512, kSize}, {path_, 4096, kSize}, {path_, 3, 0},      {path_, 0, 0},
      {folder, 512, 0},    {empty, 512, 0},      {path_.string() + "_missing", 512, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path.string() + " " + std::to_string(c.recordLength));
    const MappedFile map(c.path, c.recordLength);
    EXPECT_EQ(map.size(), c.mapped);
    EXPECT_EQ(bool(map), c.mapped > 0);
    if (map) EXPECT_EQ(std::string(map.data(), 4), "aaaa");
  }
  fs::remove(folder);
  fs::remove(empty);
}

// A bus error outside a guarded run reaches the handler that was installed
// before the guard's. The handler removes the child's own file: the child
// ends without its TearDown.
char gChildFile[512];
void EarlierHandler(int) {
  ::unlink(gChildFile);
  ::_exit(42);
}

TEST_F(MappedFileTest, ABusErrorOutsideAGuardedRunGoesToTheEarlierHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process: the guard not yet installed
  EXPECT_EXIT(
      {
        std::strncpy(gChildFile, path_.c_str(), sizeof gChildFile - 1);
        struct sigaction act {};
        act.sa_handler = EarlierHandler;
        sigemptyset(&act.sa_mask);
        ::sigaction(SIGBUS, &act, nullptr);
        int error = 0;
        MappedFile map(fd_, kSize, error);
        auto nothing = [] {};
        MappedAccess(nothing);  // installs the guard
        CutTo(0);
        volatile char c = map.data()[kSize - 1];
        (void)c;
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace kv
