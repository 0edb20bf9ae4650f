#pragma once

#include <filesystem>
#include <string>

namespace quib::test {

// A fresh folder for one test's fixtures, removed with everything in it afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // The names of the files in the folder, sorted; shows that no temporary file was left behind.
  std::string Listing() const;
  // The same for everything below the folder, as relative paths with "/" between the names on
  // either system; a folder's name ends in "/".
  std::string TreeListing() const;

 private:
  std::filesystem::path path_;
};

// The names in a folder, sorted, separated by spaces.
std::string ListingOf(const std::filesystem::path& folder);

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace quib::test
