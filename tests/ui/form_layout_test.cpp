// Where both windows place themselves on the desktop. Runs wherever the core builds, Windows
// included.

#include "ui/form_layout.h"

#include <gtest/gtest.h>

namespace quib::test {
namespace {

TEST(FormLayout, WindowStandsCentredOnTheDesktop) {
  struct Case {
    const char* name;
    ui::Bounds desktop;
    ui::Size window;
    ui::Point position;
  };
  // Expected positions are the desktop's origin plus half the spare room, rounded down: -1920 +
  // (3840 - 335) / 2 = -1920 + 1752 = -168. In the last row the window exceeds the desktop both
  // ways, so it stays at the desktop's own corner, -100, -50.
  const Case cases[] = {
      {"one screen", {0, 0, 1920, 1080}, {335, 152}, {792, 464}},
      {"two screens side by side", {0, 0, 3840, 1080}, {335, 152}, {1752, 464}},
      {"screen left of and above the primary", {-1920, -200, 3840, 1280}, {335, 152}, {-168, 364}},
      {"odd sizes round towards the top left", {0, 0, 1001, 601}, {336, 152}, {332, 224}},
      {"window wider and taller than the desktop", {-100, -50, 300, 100}, {335, 152}, {-100, -50}},
  };
  for (const Case& c : cases) {
    // Names the row in a failure, as EXPECT_EQ carries on.
    SCOPED_TRACE(c.name);
    const ui::Point position = ui::DesktopCentredPosition(c.desktop, c.window);
    EXPECT_EQ(position.x, c.position.x);
    EXPECT_EQ(position.y, c.position.y);
  }
}

}  // namespace
}  // namespace quib::test
