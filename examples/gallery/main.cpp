// VRX gallery: every control in a window, or rendered to PNG, SVG and PDF
// files with an index page (--render DIR).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "Gallery.h"
#include "vrx/host/Printers.h"

using namespace vrx;

namespace gallery {

std::vector<Page>& Pages() {
  static std::vector<Page> pages;
  return pages;
}

namespace {

// A clickable page title in the window's side bar.
class PageButton : public TGraphicControl {
 public:
  PageButton(TComponent* owner, std::string title, std::function<void()> onSelect)
      : TGraphicControl(owner), title_(std::move(title)), select_(std::move(onSelect)) {}
  bool selected = false;

 protected:
  void Paint() override {
    TCanvas& c = Canvas();
    c.Brush().SetColor(selected ? clHighlight : clBtnFace);
    c.FillRect(ClientRect());
    c.Brush().SetStyle(bsClear);
    c.Font().SetColor(selected ? clHighlightText : clBtnText);
    c.TextOut(8, (Height() - c.TextHeight(title_)) / 2, title_);
  }
  void Click() override { select_(); }

 private:
  std::string title_;
  std::function<void()> select_;
};

void BuildPage(const Page& page, TWinControl& host) {
  host.SetBounds(host.Left(), host.Top(), page.width, page.height);
  page.build(host);
}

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
  const int sideWidth = 180;
  int w = sideWidth, h = 0;
  for (const Page& p : Pages()) {
    w = std::max(w, sideWidth + p.width);
    h = std::max(h, p.height);
  }
  main.SetBounds(0, 0, w, std::max(h, 30 * int(Pages().size())));
  std::vector<TCustomControl*> hosts;
  std::vector<PageButton*> buttons;
  auto select = [&](size_t i) {
    for (size_t k = 0; k < hosts.size(); ++k) {
      hosts[k]->SetVisible(k == i);
      buttons[k]->selected = k == i;
      buttons[k]->Invalidate();
    }
  };
  for (size_t i = 0; i < Pages().size(); ++i) {
    auto* host = new TCustomControl(&main);
    host->SetParent(&main);
    host->SetTabStop(false);  // Tab walks the page's controls, not the page
    host->SetLeft(sideWidth);
    BuildPage(Pages()[i], *host);
    hosts.push_back(host);
    auto* button = new PageButton(&main, Pages()[i].title, [&, i] { select(i); });
    button->SetParent(&main);
    button->SetBounds(0, int32_t(i) * 30, sideWidth, 30);
    buttons.push_back(button);
  }
  select(0);
  main.Show();
  return Application().Run();
}

}  // namespace
}  // namespace gallery

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--render") {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "usage: %s [--render DIR]\n", argv[0]);
        return 2;
      }
      return gallery::Render(argv[i + 1]);
    }
  }
  if (!Application().Windowed()) return gallery::Render("gallery-out");
  return gallery::RunWindow();
}
