// korvane_fault_probe [FOLDER]: what a page fault and a mapped read cost on
// this machine, for reading the benchmarks' figures beside (bench/goals.py
// prints it with its table). Five rounds, the median of each figure:
//
//   anonymous 4 KiB: 50 MiB of fresh memory touched once a page (one fault
//     a page), in microseconds a fault, and the same memory touched again
//   anonymous 2 MiB: the same in large pages (madvise MADV_HUGEPAGE; one
//     fault for 2 MiB where the system offers them)
//   mapped read: a cached file of 50 MiB mapped, every 512th byte read,
//     unmapped, against one read() of it into a buffer already touched; the
//     file as written in one write (the system may cache it in large
//     pieces) and as read back from the disk after the system dropped it
//     (cached in the pieces its reading ahead made)
//   4-byte writes: 400 fields of 4 bytes written in place at scattered
//     records, one positioned write each (as the page numbers are written),
//     in microseconds a write, to the file in both states
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr size_t kBytes = size_t{50} << 20;
constexpr size_t kLargePage = size_t{2} << 20;

long MinorFaults() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Touch {
  double firstMs = 0, againMs = 0;
  long faults = 0;
};

// Fresh anonymous memory touched once a page, then again.
Touch TouchFresh(bool large) {
  void* const mapped = ::mmap(nullptr, kBytes + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapped == MAP_FAILED) std::abort();
  char* const p = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(mapped) + kLargePage - 1) / kLargePage * kLargePage);
  if (large) ::madvise(p, kBytes, MADV_HUGEPAGE);
  Touch t;
  const long faults = MinorFaults();
  double start = Now();
  for (size_t i = 0; i < kBytes; i += 4096) p[i] = 1;
  t.firstMs = Now() - start;
  t.faults = MinorFaults() - faults;
  start = Now();
  for (size_t i = 0; i < kBytes; i += 4096) p[i] = 2;
  t.againMs = Now() - start;
  ::munmap(mapped, kBytes + kLargePage);
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  const std::filesystem::path folder = argc > 1 ? argv[1] : std::filesystem::temp_directory_path();
  const std::filesystem::path file = folder / ("kv_fault_probe_" + std::to_string(::getpid()));
  {
    std::string bytes(kBytes, 'x');
    for (size_t i = 0; i < kBytes; i += 512) bytes[i] = static_cast<char>(i / 512);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) return 1;
  }
  const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) return 1;
  std::vector<char> buffer(kBytes, 0);  // touched: filled once here
  std::vector<double> smallUs, smallAgain, largeUs, largeAgain;
  long largeFaults = 0;
  for (int round = 0; round < 5; ++round) {
    const Touch s = TouchFresh(false);
    smallUs.push_back(s.faults ? s.firstMs * 1000 / static_cast<double>(s.faults) : 0);
    smallAgain.push_back(s.againMs);
    const Touch l = TouchFresh(true);
    largeUs.push_back(l.faults ? l.firstMs * 1000 / static_cast<double>(l.faults) : 0);
    largeAgain.push_back(l.againMs);
    largeFaults = l.faults;
  }
  std::printf("probe: a fault on fresh memory %.1f us a 4 KiB page (50 MiB: %.0f ms; again %.1f ms); "
              "in 2 MiB pages %.0f us a fault (%ld faults, %.0f ms; again %.1f ms)\n",
              Median(smallUs), Median(smallUs) * 12800 / 1000, Median(smallAgain), Median(largeUs), largeFaults,
              Median(largeUs) * static_cast<double>(largeFaults) / 1000, Median(largeAgain));
  for (const char* cached : {"as written", "read back from the disk"}) {
    if (cached[0] == 'r') {
      if (::fsync(fd) != 0 || ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) != 0) return 1;
      for (size_t got = 0; got < kBytes;) {
        const ssize_t n = ::pread(fd, buffer.data() + got, kBytes - got, static_cast<off_t>(got));
        if (n <= 0) return 1;
        got += static_cast<size_t>(n);
      }
    }
    std::vector<double> mappedMs, mappedFaults, readMs;
    for (int round = 0; round < 5; ++round) {
      const long faults = MinorFaults();
      double start = Now();
      void* map = ::mmap(nullptr, kBytes, PROT_READ, MAP_SHARED, fd, 0);
      if (map == MAP_FAILED) return 1;
      volatile long sum = 0;
      for (size_t i = 0; i < kBytes; i += 512) sum = sum + static_cast<const char*>(map)[i];
      ::munmap(map, kBytes);
      mappedMs.push_back(Now() - start);
      mappedFaults.push_back(static_cast<double>(MinorFaults() - faults));
      start = Now();
      for (size_t got = 0; got < kBytes;) {
        const ssize_t n = ::pread(fd, buffer.data() + got, kBytes - got, static_cast<off_t>(got));
        if (n <= 0) return 1;
        got += static_cast<size_t>(n);
      }
      for (size_t i = 0; i < kBytes; i += 512) sum = sum + buffer[i];
      readMs.push_back(Now() - start);
    }
    std::vector<double> writeUs;
    for (int round = 0; round < 5; ++round) {
      const double start = Now();
      for (int i = 0; i < 400; ++i) {
        const off_t at = static_cast<off_t>((static_cast<size_t>(i) * 7919 + round) % (kBytes / 512) * 512 + 16);
        if (::pwrite(fd, "12P ", 4, at) != 4) return 1;
      }
      writeUs.push_back((Now() - start) * 1000 / 400);
    }
    std::printf("probe: a cached 50 MiB file (%s) mapped and read every 512th byte %.1f ms (%.0f faults), "
                "read() into a touched buffer %.1f ms; a 4-byte write in place %.1f us\n",
                cached, Median(mappedMs), Median(mappedFaults), Median(readMs), Median(writeUs));
  }
  ::close(fd);
  std::filesystem::remove(file);
  return 0;
}
