#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/window_seams.h"

// A window without a toolkit: it records what the batch rules do to it, in order, so a test can
// read a batch as a person would have watched it.
namespace quib::test {

class RecordingControls : public ui::WindowControls {
 public:
  // One entry per call: "buttons off", "buttons on", "busy", "normal", "max N", "position N",
  // "discard".
  std::vector<std::string> log;
  // Runs at each "position N" call, to look at the files at that moment.
  std::function<void(int)> on_position;

  void SetButtonsEnabled(bool enabled) override {
    log.push_back(enabled ? "buttons on" : "buttons off");
  }
  void SetProgressMaximum(int maximum) override { log.push_back("max " + std::to_string(maximum)); }
  void SetProgressPosition(int position) override {
    log.push_back("position " + std::to_string(position));
    if (on_position) on_position(position);
  }
  void SetBusyCursor(bool busy) override { log.push_back(busy ? "busy" : "normal"); }
  void DiscardPendingInput() override { log.push_back("discard"); }
};

// A dialog that answers from a script: each opening takes the next answer, a list of files or
// std::nullopt for a cancel. With the script used up it cancels.
class ScriptedDialog : public ui::OpenFileDialog {
 public:
  struct Opening {
    std::string file_name;
    ui::FileFilter filter;
    bool operator==(const Opening&) const = default;
  };
  std::deque<std::optional<std::vector<std::filesystem::path>>> answers;
  std::vector<Opening> openings;

  void SetFileName(const std::string& file_name) override { file_name_ = file_name; }
  void SetFilter(const ui::FileFilter& filter) override { filter_ = filter; }
  std::optional<std::vector<std::filesystem::path>> Execute() override {
    openings.push_back({file_name_, filter_});
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }

 private:
  std::string file_name_;
  ui::FileFilter filter_;
};

class RecordingBox : public ui::MessageBox {
 public:
  struct Shown {
    std::string caption;
    ui::MessageIcon icon;
    std::string text;
    bool operator==(const Shown&) const = default;
  };
  std::vector<Shown> shown;

  void Show(const std::string& caption, ui::MessageIcon icon, const std::string& text) override {
    shown.push_back({caption, icon, text});
  }
};

}  // namespace quib::test
