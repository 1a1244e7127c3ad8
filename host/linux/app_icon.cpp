/*
 * Computes a 32 by 32 RGBA icon at compile time and sets it on a GTK window.
 */
#include "app_icon.hpp"

#include <array>

namespace tavlo::linux_shell {
namespace {

constexpr int kSide = 32;

// A dark rounded tile with a warm play triangle.
constexpr std::array<unsigned char, kSide * kSide * 4> make_icon() {
  std::array<unsigned char, kSide * kSide * 4> px{};
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      unsigned char* p = &px[static_cast<std::size_t>((y * kSide + x) * 4)];
      // cx and cy measure how far a pixel lies outside the square 5..26; for (0,0) both are 5, and
      // 25 + 25 = 50 > 25 leaves it transparent.
      const int cx = x < 5 ? 5 - x : (x > 26 ? x - 26 : 0);
      const int cy = y < 5 ? 5 - y : (y > 26 ? y - 26 : 0);
      if (cx * cx + cy * cy > 25) continue;  // outside the rounded corners: transparent
      const int dy = y >= 16 ? y - 16 : 16 - y;
      // The triangle narrows to the right: at x = 11, rows with dy up to 8 are filled; at x = 24,
      // only row 16.
      const bool triangle = x >= 11 && x <= 24 && dy * 13 <= (24 - x) * 8;
      p[0] = triangle ? 0xF2 : 0x16;
      p[1] = triangle ? 0x8C : 0x18;
      p[2] = triangle ? 0x28 : 0x22;
      p[3] = 0xFF;
    }
  }
  return px;
}

constexpr auto kIcon = make_icon();
static_assert(kIcon.size() == 4096);

}  // namespace

void set_window_icon(GtkWindow* window) {
  // The pixbuf wraps kIcon without copying, and kIcon is static, so the pixels outlive it; the
  // window keeps its own reference, so the local one is dropped.
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(kIcon.data(), GDK_COLORSPACE_RGB, TRUE, 8, kSide, kSide, kSide * 4,
                                               nullptr, nullptr);
  gtk_window_set_icon(window, pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace tavlo::linux_shell
