// The gallery: one page per control. A page builds its controls on a form
// (shown in the window) and can draw itself on any canvas (for the vector
// files). Each page lives in its own file and registers itself here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vrx/host/Forms.h"
#include "vrx/host/StdCtrls.h"

namespace gallery {

struct Page {
  std::string name;   // file name stem
  std::string title;  // shown in the window and the index
  int width = 640, height = 480;
  // Places the page's controls on parent (its client area is width x height).
  std::function<void(vrx::TWinControl& parent)> build;
  // Draws the page on a vector canvas; when absent, the raster picture is used.
  std::function<void(vrx::TCanvas& canvas)> drawVector;
};

std::vector<Page>& Pages();

struct Registrar {
  explicit Registrar(Page page) { Pages().push_back(std::move(page)); }
};

// A line of text on a page, bold for headings; a page keeps the label when it
// shows changing text (SetCaption).
vrx::TLabel* AddText(vrx::TWinControl& parent, int x, int y, int width, const std::string& text,
                     bool bold = true);

}  // namespace gallery
