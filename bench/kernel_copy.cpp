// The kernel's own copy of a file's tail, as a baseline for the texture payload:
//   kernel-copy SOURCE FROM DESTINATION AFTER
// writes AFTER zero bytes to DESTINATION, then copies SOURCE from byte FROM to its end behind them
// with copy_file_range, as cp does for a whole file. With FROM and AFTER set to where a
// conversion's payload starts in its input and its output, it shows what the page cache charges
// for copying at those offsets, which the file formats fix.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: kernel-copy SOURCE FROM DESTINATION AFTER\n");
    return 2;
  }
  const int source = open(argv[1], O_RDONLY | O_CLOEXEC);
  const int destination = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  struct stat status {};
  if (source < 0 || destination < 0 || fstat(source, &status) != 0) {
    std::perror("kernel-copy");
    return 1;
  }
  loff_t from = std::strtoll(argv[2], nullptr, 10);
  const std::vector<char> zeros(std::strtoull(argv[4], nullptr, 10));
  if (write(destination, zeros.data(), zeros.size()) != static_cast<ssize_t>(zeros.size())) {
    std::perror("kernel-copy");
    return 1;
  }
  for (off_t left = status.st_size - from; left > 0;) {
    const ssize_t done =
        copy_file_range(source, &from, destination, nullptr, static_cast<size_t>(left), 0);
    if (done <= 0) {
      std::fprintf(stderr, "kernel-copy: %s\n", done < 0 ? std::strerror(errno) : "short source");
      return 1;
    }
    left -= done;
  }
  return close(destination) == 0 ? 0 : 1;
}
