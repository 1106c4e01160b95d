// VRX gallery: every control in a window, or rendered to PNG, SVG and PDF
// files with an index page (--render DIR).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "Gallery.h"
#include "vrx/host/Printers.h"

using namespace vrx;

namespace gallery {

// A function-local static, so the list is built on first use, whichever translation unit's static
// objects reach it first.
std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

namespace {

// A clickable page title in the window's side bar, broken into lines at
// spaces where it is wider than the bar.
class PageButton : public TGraphicControl {
 public:
  PageButton(TComponent* owner, std::string title, std::function<void()> onSelect)
      : TGraphicControl(owner), title_(std::move(title)), select_(std::move(onSelect)) {}
  bool selected = false;
  int TitleWidth() { return Canvas().TextWidth(title_); }
  // Takes the bar's width and the height its lines need.
  void Fit(int width) {
    // Greedy wrap: each word joins the current line unless that makes it wider than the bar less
    // both pads. A single word wider than that still gets a line of its own, and runs of spaces
    // give empty words that flush skips. With the bar at 190 the limit is 170 pixels.
    lines_.clear();
    std::string line, word;
    auto flush = [&] {
      if (word.empty()) return;
      std::string next = line.empty() ? word : line + " " + word;
      if (!line.empty() && Canvas().TextWidth(next) > width - 2 * kPad) {
        lines_.push_back(line);
        line = word;
      } else {
        line = next;
      }
      word.clear();
    };
    for (char ch : title_) {
      if (ch == ' ')
        flush();
      else
        word += ch;
    }
    flush();
    if (!line.empty()) lines_.push_back(line);
    const int lineH = Canvas().TextHeight("Ag");
    // Only the width and height change; RunWindow sets the top before calling this. An empty title
    // gives no lines and a height of 12.
    SetBounds(Left(), Top(), width, int(lines_.size()) * lineH + 12);
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(selected ? clHighlight : clBtnFace);
    c.FillRect(ClientRect());
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(selected ? clHighlightText : clBtnText);
    const int lineH = c.TextHeight("Ag");
    // Centres the block of lines vertically within the button.
    int y = (Height() - int(lines_.size()) * lineH) / 2;
    for (const std::string& l : lines_) {
      c.TextOut(kPad, y, l);
      y += lineH;
    }
  }
  void Click() override { select_(); }

 private:
  static constexpr int kPad = 10;
  std::string title_;
  std::vector<std::string> lines_;
  std::function<void()> select_;
};

// A plain scroll bar: a track with a thumb that can be dragged; a press on
// the track moves by a view.
class ScrollBar : public TGraphicControl {
 public:
  ScrollBar(TComponent* owner, bool vertical) : TGraphicControl(owner), vertical_(vertical) {}
  static constexpr int kThickness = 14;
  int total = 1, view = 1, pos = 0;
  std::function<void(int)> onScroll;

  void SetRange(int t, int v, int p) {
    // Keeps total at least 1, view within 1..total and pos within 0..total-view. For example,
    // total 1000, view 300 and pos 900 give pos 700. This does not call onScroll.
    total = std::max(t, 1);
    view = std::clamp(v, 1, total);
    pos = std::clamp(p, 0, total - view);
    Invalidate();
  }

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(RGB(232, 232, 232));
    c.FillRect(ClientRect());
    c.Brush().SetColor(dragging_ ? RGB(120, 120, 120) : RGB(170, 170, 170));
    c.FillRect(Thumb());
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    // A press before the thumb pages back by one view, one after it pages forward, and one on the
    // thumb starts a drag. grab_ keeps the press's offset inside the thumb so the thumb does not
    // jump under the pointer.
    const int at = vertical_ ? Y : X;
    const TRect t = Thumb();
    const int lo = vertical_ ? t.Top : t.Left, hi = vertical_ ? t.Bottom : t.Right;
    if (at < lo) {
      Scroll(pos - view);
    } else if (at >= hi) {
      Scroll(pos + view);
    } else {
      dragging_ = true;
      grab_ = at - lo;
      Invalidate();
    }
  }
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y) override {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!dragging_) return;
    const int length = Length(), thumb = ThumbLength();
    // With no room for the thumb to travel the mapping below would divide by zero, so dragging
    // does nothing.
    if (length <= thumb) return;
    const int at = (vertical_ ? Y : X) - grab_;
    // Maps the thumb's start pixel back to a position, in 64 bits against overflow. For example,
    // with length 300, thumb 90, total 1000 and view 300, at 105 gives 105*700/210 = 350.
    Scroll(static_cast<int>(int64_t{at} * (total - view) / (length - thumb)));
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int32_t X, int32_t Y) override {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    // Ends a drag on the release of any button.
    dragging_ = false;
    Invalidate();
  }

 private:
  int Length() const { return vertical_ ? Height() : Width(); }
  int ThumbLength() const {
    // The thumb is proportional to view/total but never shorter than 24 pixels, so it stays
    // grabbable for long content.
    return std::max(24, static_cast<int>(int64_t{Length()} * view / total));
  }
  TRect Thumb() const {
    const int length = Length(), thumb = std::min(ThumbLength(), length);
    const int start =
        total > view ? static_cast<int>(int64_t{length - thumb} * pos / (total - view)) : 0;
    return vertical_ ? TRect{2, start, Width() - 2, start + thumb}
                     : TRect{start, 2, start + thumb, Height() - 2};
  }
  void Scroll(int to) {
    // onScroll fires only when the clamped position actually changes.
    to = std::clamp(to, 0, std::max(total - view, 0));
    if (to == pos) return;
    pos = to;
    Invalidate();
    if (onScroll) onScroll(pos);
  }
  bool vertical_;
  bool dragging_ = false;
  int grab_ = 0;
};

// The area right of the side bar: shows one page, arranged for the area when
// the page can reflow, with scroll bars when it is larger than the area; the
// wheel scrolls it wherever a control does not use the wheel itself.
class PageView : public TCustomControl {
 public:
  explicit PageView(TComponent* owner) : TCustomControl(owner) {
    // The pages sit in a clipping area of their own, so that the bars,
    // made after it, are drawn over them.
    area_ = new TCustomControl(this);
    area_->SetParent(this);
    area_->SetTabStop(false);
    vbar_ = new ScrollBar(this, true);
    vbar_->SetParent(this);
    hbar_ = new ScrollBar(this, false);
    hbar_->SetParent(this);
    // Each bar moves one axis and keeps the other offset as it is.
    vbar_->onScroll = [this](int p) { ScrollTo(sx_, p); };
    hbar_->onScroll = [this](int p) { ScrollTo(p, sy_); };
  }

  // Where the pages are placed.
  TWinControl& Area() { return *area_; }

  void Show(const Page* page, TWinControl* content) {
    // Hiding the previous page first leaves only one host visible in the area; a newly shown page
    // always starts scrolled to its origin.
    if (content_) content_->SetVisible(false);
    page_ = page;
    content_ = content;
    sx_ = sy_ = 0;
    content_->SetVisible(true);
    Arrange();
  }

 protected:
  void Resize() override {
    TCustomControl::Resize();
    Arrange();
  }
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) override {
    // A control under the pointer that consumes the wheel wins; otherwise the view scrolls. The
    // result is always true once a page is shown.
    if (TCustomControl::DoMouseWheel(Shift, WheelDelta, MousePos)) return true;
    if (!content_) return false;
    // Three lines of text a notch; with Shift the wheel scrolls sideways.
    const int step = -WheelDelta * 48 / 120;
    if (Shift.Contains(ssShift))
      ScrollTo(sx_ + step, sy_);
    else
      ScrollTo(sx_, sy_ + step);
    return true;
  }

 private:
  void Arrange() {
    if (!content_ || !page_) return;
    const int W = Width(), H = Height(), bar = ScrollBar::kThickness;
    bool needV = false, needH = false;
    int cw = page_->width, ch = page_->height;
    // Several rounds are needed because showing one bar narrows the other dimension, which may
    // then need its bar too. A reflowing page's height also depends on the width it gets.
    // Reflowing pages are given at least the available width, or their minimum or nominal width,
    // and at least the available height.
    for (int round = 0; round < 3; ++round) {
      const int aw = W - (needV ? bar : 0), ah = H - (needH ? bar : 0);
      if (page_->layout) {
        cw = std::max(aw, page_->minWidth > 0 ? page_->minWidth : page_->width);
        ch = std::max(page_->layout(*content_, cw, ah), ah);
      }
      needV = ch > ah;
      needH = cw > aw;
    }
    viewW_ = W - (needV ? bar : 0);
    viewH_ = H - (needH ? bar : 0);
    contentW_ = cw;
    contentH_ = ch;
    vbar_->SetVisible(needV);
    hbar_->SetVisible(needH);
    area_->SetBounds(0, 0, viewW_, viewH_);
    vbar_->SetBounds(W - bar, 0, bar, viewH_);
    // The horizontal bar is only viewW_ wide, so the two bars never overlap in the corner.
    hbar_->SetBounds(0, H - bar, viewW_, bar);
    // The offsets are forced through so the content bounds and bar ranges are reapplied after a
    // resize, and re-clamped to the new sizes, even when they did not change.
    ScrollTo(sx_, sy_, true);
  }
  void ScrollTo(int x, int y, bool force = false) {
    x = std::clamp(x, 0, std::max(contentW_ - viewW_, 0));
    y = std::clamp(y, 0, std::max(contentH_ - viewH_, 0));
    if (!force && x == sx_ && y == sy_) return;
    sx_ = x;
    sy_ = y;
    // Scrolling moves the page to negative offsets inside the clipping area rather than moving the
    // area.
    content_->SetBounds(-sx_, -sy_, contentW_, contentH_);
    vbar_->SetRange(contentH_, viewH_, sy_);
    hbar_->SetRange(contentW_, viewW_, sx_);
    Invalidate();
  }

  const Page* page_ = nullptr;
  TWinControl* content_ = nullptr;
  TCustomControl* area_;
  ScrollBar *vbar_, *hbar_;
  int sx_ = 0, sy_ = 0, viewW_ = 0, viewH_ = 0, contentW_ = 0, contentH_ = 0;
};

void BuildPage(const Page& page, TWinControl& host) {
  // The host gets the page's nominal size before build, so the build can place its controls
  // against it. A reflowing page is then laid out at that size and may grow taller, never shorter.
  host.SetBounds(host.Left(), host.Top(), page.width, page.height);
  page.build(host);
  if (page.layout) {
    const int h = page.layout(host, page.width, page.height);
    host.SetBounds(host.Left(), host.Top(), page.width, std::max(h, page.height));
  }
}

// The order pages are listed in: the chart first, the tools last.
void SortPages() {
  const std::vector<std::string> order = {"chart",     "chartmouse", "3d",    "meters",
                                          "controls",  "colours",    "table", "reportlist",
                                          "chemistry", "canvas",     "bakgnd"};
  auto rank = [&](const Page& p) {
    auto it = std::find(order.begin(), order.end(), p.name);
    // A name not in the list ranks as order.size() and goes after all listed pages. The stable
    // sort keeps such pages, like any ties, in registration order.
    return it - order.begin();
  };
  std::stable_sort(Pages().begin(), Pages().end(),
                   [&](const Page& a, const Page& b) { return rank(a) < rank(b); });
}

// Escapes <, > and & for the titles written into the index.
std::string Html(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch == '<')
      out += "&lt;";
    else if (ch == '>')
      out += "&gt;";
    else if (ch == '&')
      out += "&amp;";
    else
      out += ch;
  }
  return out;
}

int Render(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir);
  std::ofstream index(dir / "index.html");
  index << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>VRX gallery</title>\n"
           "<style>body{font-family:sans-serif;margin:2em}figure{margin:0 0 3em}"
           "img{border:1px solid #ccc}</style></head><body>\n<h1>VRX gallery</h1>\n";
  for (const Page& page : Pages()) {
    TForm form(nullptr);
    form.SetColor(clBtnFace);
    BuildPage(page, form);
    form.Show();
    // Lets the shown form lay itself out and paint before it is captured.
    Application().ProcessMessages();
    TBitmap shot;
    form.PaintFormTo(shot);
    std::string stem = (dir / page.name).string();
    shot.SaveToFile(stem + ".png");

    TMetafile mf;
    mf.SetWidth(page.width);
    mf.SetHeight(page.height);
    {
      TMetafileCanvas mc(mf);
      // A page with its own vector drawing gets a true vector SVG; otherwise the bitmap is
      // embedded.
      if (page.drawVector)
        page.drawVector(mc);
      else
        mc.Draw(0, 0, shot);
    }
    mf.SaveToFile(stem + ".svg");

    TPrinter& printer = Printer();
    printer.FileName = stem + ".pdf";
    printer.Title = "VRX gallery: " + page.title;
    printer.Orientation = poLandscape;
    printer.BeginDoc();
    // fit the page into the printable area with a margin of half an inch
    int32_t margin = printer.GetDeviceCaps(LOGPIXELSX) / 2;
    // Taking the smaller of the two ratios keeps the page's aspect ratio while fitting both
    // dimensions.
    double scale = std::min(double(printer.PageWidth() - 2 * margin) / page.width,
                            double(printer.PageHeight() - 2 * margin) / page.height);
    printer.Canvas().StretchDraw(
        Bounds(margin, margin, int32_t(page.width * scale), int32_t(page.height * scale)), mf);
    printer.EndDoc();

    index << "<figure><h2>" << Html(page.title) << "</h2><img src=\"" << page.name
          << ".png\" alt=\"" << Html(page.title) << "\"><figcaption><a href=\"" << page.name
          << ".svg\">SVG</a> · <a href=\"" << page.name << ".pdf\">PDF</a></figcaption></figure>\n";
    std::printf("rendered %s\n", page.name.c_str());
  }
  index << "</body></html>\n";
  return 0;
}

int RunWindow() {
  TForm main(nullptr);
  main.SetCaption("VRX gallery");
  auto* side = new TCustomControl(&main);
  side->SetParent(&main);
  side->SetTabStop(false);
  auto* view = new PageView(&main);
  view->SetParent(&main);
  view->SetTabStop(false);

  std::vector<TCustomControl*> hosts;
  std::vector<PageButton*> buttons;
  // select and the vectors are captured by reference by every button. They stay alive because
  // RunWindow only returns after Run ends.
  auto select = [&](size_t i) {
    for (size_t k = 0; k < hosts.size(); ++k) {
      buttons[k]->selected = k == i;
      buttons[k]->Invalidate();
    }
    // Buttons and hosts share one index per page.
    view->Show(&Pages()[i], hosts[i]);
  };
  int sideWidth = 120, w = 0, h = 0;
  for (size_t i = 0; i < Pages().size(); ++i) {
    const Page& page = Pages()[i];
    // Owned by the view but parented to its clipping area; each host starts hidden until selected.
    auto* host = new TCustomControl(view);
    host->SetParent(&view->Area());
    host->SetTabStop(false);
    host->SetVisible(false);
    BuildPage(page, *host);
    hosts.push_back(host);
    auto* button = new PageButton(side, page.title, [&, i] { select(i); });
    button->SetParent(side);
    buttons.push_back(button);
    // 20 leaves room for the button's 10-pixel pad on each side.
    sideWidth = std::max(sideWidth, button->TitleWidth() + 20);
    w = std::max(w, page.width);
    h = std::max(h, page.height);
  }
  // Long titles take two lines rather than a third of a small window.
  sideWidth = std::min(sideWidth, 190);
  int y = 0;
  for (PageButton* b : buttons) {
    b->SetTop(y);
    b->Fit(sideWidth);
    y += b->Height();
  }
  side->SetWidth(sideWidth);
  side->SetAlign(alLeft);
  view->SetAlign(alClient);
  // Room for the largest page where the screen allows; every page scrolls
  // or reflows in a smaller window.
  const int sw = Screen().Width() > 0 ? Screen().Width() : 1280;
  const int sh = Screen().Height() > 0 ? Screen().Height() : 800;
  main.SetBounds(0, 0, std::min(sideWidth + w, sw * 9 / 10), std::min(h, sh * 85 / 100));
  // Expects at least one registered page.
  select(0);
  main.Show();
  return Application().Run();
}

}  // namespace
}  // namespace gallery

int main(int argc, char** argv) {
  // Sorted before either mode, so the window and the rendered index list pages in the same order.
  gallery::SortPages();
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--render") {
      // --render may appear anywhere among the arguments but must be followed by a directory;
      // otherwise the program prints a usage line and exits with 2.
      if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--render DIR]\n", argv[0]);
        return 2;
      }
      return gallery::Render(argv[i + 1]);
    }
  }
  // Without a window system the gallery renders into gallery-out instead.
  if (!Application().Windowed()) return gallery::Render("gallery-out");
  return gallery::RunWindow();
}
