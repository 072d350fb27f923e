// The print program's PDF file: nameless until it is complete, then in place
// of the target whole; the hidden leftovers of killed prints removed by the
// next print of the same target, and nothing else.
#include "pdf_file.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "support/temp_folder.h"

namespace kv::print_program {
namespace {

namespace stdfs = std::filesystem;

std::set<std::string> Names(const stdfs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : stdfs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

// Written in pieces larger and smaller than the file's own buffer, the file
// has no name until Commit, which puts it in place of the earlier one with
// the permissions a new file gets.
TEST(PdfFile, NamelessUntilCommittedThenReplacesTheTargetWhole) {
  test::TempFolder t;
  const stdfs::path target = t / "見積.pdf";
  t.Write("見積.pdf", "earlier");
  std::string bytes;
  for (int i = 0; bytes.size() < 700 * 1024; ++i) bytes += "%PDF line " + std::to_string(i) + "\n";
  PdfFile file(target);
  std::string error;
  ASSERT_TRUE(file.Open(error)) << error;
  ASSERT_TRUE(file.Write(bytes.data(), 10));
  ASSERT_TRUE(file.Write(bytes.data() + 10, 600 * 1024));
  ASSERT_TRUE(file.Write(bytes.data() + 10 + 600 * 1024, bytes.size() - 10 - 600 * 1024));
  EXPECT_EQ(file.Size(), bytes.size());
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"見積.pdf"});
  EXPECT_EQ(test::ReadAll(target), "earlier");
  ASSERT_TRUE(file.Commit(error)) << error;
  EXPECT_TRUE(test::ReadAll(target) == bytes);
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"見積.pdf"});
  const mode_t mask = ::umask(0);
  ::umask(mask);
  struct stat s {};
  ASSERT_EQ(::stat(target.c_str(), &s), 0);
  EXPECT_EQ(s.st_mode & 0777, 0666 & ~mask);
}

// A file given up before its Commit leaves the folder as it was.
TEST(PdfFile, AFileNotCommittedLeavesNothing) {
  test::TempFolder t;
  t.Write("見積.pdf", "earlier");
  {
    PdfFile file(t / "見積.pdf");
    std::string error;
    ASSERT_TRUE(file.Open(error)) << error;
    ASSERT_TRUE(file.Write("%PDF", 4));
  }
  EXPECT_EQ(Names(t.path()), std::set<std::string>{"見積.pdf"});
  EXPECT_EQ(test::ReadAll(t / "見積.pdf"), "earlier");
}

// A folder that is not there: the file and the cause are named.
TEST(PdfFile, AMissingFolderIsNamed) {
  test::TempFolder t;
  PdfFile file(t / "none" / "見積.pdf");
  std::string error;
  EXPECT_FALSE(file.Open(error));
  EXPECT_EQ(error, "PDF ファイル [ " + (t / "none" / "見積.pdf").string() + " ] を書き込めません。保存先のフォルダがありません。");
}

TEST(PdfFile, WriteFailureTexts) {
  EXPECT_EQ(WriteFailureText(ENOSPC), "ディスクの空き容量が足りません。");
  EXPECT_EQ(WriteFailureText(EDQUOT), "ディスクの空き容量が足りません。");
  EXPECT_EQ(WriteFailureText(EACCES), "書き込む権限がありません。");
  EXPECT_NE(WriteFailureText(EXDEV).find(std::strerror(EXDEV)), std::string::npos);
}

// The next print of a target removes the hidden files that killed prints of
// it left, and only those: not a file of another pattern or another target,
// not one a running print holds (locked), not a folder or a link.
TEST(PdfFile, OpeningRemovesOnlyTheLeftoversOfKilledPrints) {
  test::TempFolder t;
  const std::set<std::string> kept{".EST.pdf.Ab3xY",  ".EST.pdf.Ab3xYz7", ".EST.pdf.Ab-xYz", "EST.pdf.Ab3xYz",
                                   ".EST2.pdf.Ab3xYz", ".EST.pdf",        ".EST.pdf.Held01", ".EST.pdf.Dir001",
                                   ".EST.pdf.Link01", "EST.pdf"};
  for (const std::string& name : kept)
    if (name != ".EST.pdf.Dir001" && name != ".EST.pdf.Link01") t.Write(name, "x");
  stdfs::create_directory(t / ".EST.pdf.Dir001");
  stdfs::create_symlink(t / "EST.pdf", t / ".EST.pdf.Link01");
  for (const char* leftover : {".EST.pdf.Ab3xYz", ".EST.pdf.000000"}) t.Write(leftover, "half a PDF");
  const int held = ::open((t / ".EST.pdf.Held01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  EXPECT_EQ(RemoveLeftoverTemps(t / "EST.pdf"), 2);
  EXPECT_EQ(Names(t.path()), kept);

  // Opening a file for the target does the same.
  t.Write(".EST.pdf.zzzzzz", "half a PDF");
  {
    PdfFile file(t / "EST.pdf");
    std::string error;
    ASSERT_TRUE(file.Open(error)) << error;
  }
  EXPECT_EQ(Names(t.path()), kept);
  ::close(held);
}

}  // namespace
}  // namespace kv::print_program
