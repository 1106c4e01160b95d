#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ChartTestUtil.h"
#include "vrx/chart/BakGndEditor.h"
#include "vrx/host/Dialogs.h"

namespace vrx::chart {
namespace {

namespace fs = std::filesystem;
using testing::ChartOnForm;

// Bitmaps in a temporary directory of their own (one per process and test,
// since tests run in parallel), removed afterwards.
struct TempBitmaps {
  fs::path dir =
      fs::temp_directory_path() / ("vrx-bakgnd-editor-" + std::to_string(::getpid()) + "-" +
                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
  TempBitmaps() { fs::create_directories(dir); }
  ~TempBitmaps() { fs::remove_all(dir); }
  std::string Write(const std::string& name, int w, int h) {
    TBitmap b(w, h);
    b.Canvas().Brush().SetColor(clTeal);
    b.Canvas().FillRect({0, 0, w, h});
    std::string path = (dir / name).string();
    b.SaveToFile(path);
    return path;
  }
  std::string WriteGarbage(const std::string& name) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << "BM\x10\x00 not a bitmap at all";
    return path;
  }
};

// Answers the editor headless: `user` runs once the form shows and acts on
// it like a user (posted clicks); file dialogs answer with `file`; every
// message is recorded.
struct Session {
  std::function<void(TrcBakBMPEditor&)> user;
  std::string file;
  std::vector<TDialogRequest> requests;
  TDialogHandler old;
  Session() {
    old = SetDialogHandler([this](const TDialogRequest& r) {
      requests.push_back(r);
      TDialogAnswer a;
      if (r.kind == TDialogRequest::OpenFile) {
        EXPECT_EQ(r.Dialog->Filter, "Bitmap Files|*.bmp");
        EXPECT_EQ(r.Dialog->FileName, "*.bmp");
        a.FileName = file;
      } else if (r.kind == TDialogRequest::ModalForm) {
        auto* form = dynamic_cast<TrcBakBMPEditor*>(r.Form);
        EXPECT_NE(form, nullptr);
        if (form && user) user(*form);
      } else if (r.kind == TDialogRequest::Message) {
        a.ModalResult = mrOk;
      }
      return a;
    });
  }
  ~Session() { SetDialogHandler(std::move(old)); }
  int Count(TDialogRequest::Kind k) const {
    int n = 0;
    for (const auto& r : requests) n += r.kind == k;
    return n;
  }
};

void PostClick(TrcBakBMPEditor& f, TControl* c) {
  TPoint o = c->OriginInForm();
  TInputEvent e;
  e.pos = {o.X + c->Width() / 2, o.Y + c->Height() / 2};
  e.kind = TInputEvent::MouseDown;
  Application().PostInput(&f, e);
  e.kind = TInputEvent::MouseUp;
  Application().PostInput(&f, e);
}
// Runs what was posted, while the form is still open.
void Clicked(TrcBakBMPEditor& f, TControl* c) {
  PostClick(f, c);
  Application().ProcessMessages();
}

void Edit(TRIdidi& chart) {
  auto editor = GetPropertyEditor(&chart, "BackGroundImg", &chart.BackGroundImg());
  ASSERT_NE(editor, nullptr);
  editor->Edit();
}

TEST(BakGndEditor, RegisteredForTheBackgroundImageOfCharts) {
  RegisterBakGndEditor();
  ChartOnForm t;
  auto e = GetPropertyEditor(t.chart, "BackGroundImg", &t.chart->BackGroundImg());
  ASSERT_NE(e, nullptr);
  EXPECT_NE(dynamic_cast<TBakGndFileProperty*>(e.get()), nullptr);
  EXPECT_TRUE(e->GetAttributes().Contains(paDialog));
  EXPECT_TRUE(e->GetAttributes().Contains(paSubProperties));
  EXPECT_EQ(GetPropertyEditor(t.chart, "DTXFormat", &t.chart->DTXFormat()), nullptr);
  TBakGndImg loose;  // a background image outside any chart has no editor here
  EXPECT_EQ(GetPropertyEditor(&t.form, "BackGroundImg", &loose), nullptr);
}

TEST(BakGndEditor, FillsTheFormFromThePropertyAndCancelChangesNothing) {
  RegisterBakGndEditor();
  TempBitmaps tmp;
  std::string file = tmp.Write("Grid.bmp", 64, 48);
  ChartOnForm t;
  TBakGndImg& img = t.chart->BackGroundImg();
  img.SetIncludePath(true);
  img.SetName(file);
  img.SetFillMode(bfTile);
  int changes = 0;
  img.OnChange = [&](TObject*) { ++changes; };

  Session s;
  s.user = [&](TrcBakBMPEditor& f) {
    EXPECT_EQ(f.Caption(), "RIdidi Background Bitmap");
    EXPECT_EQ(f.CBFillMode->Text(), "bfTile");
    EXPECT_TRUE(f.CBIncldPath->Checked());
    EXPECT_EQ(f.EdName->Text(), file);
    EXPECT_EQ(f.FullName(), file);
    EXPECT_EQ(f.Image1->Bitmap().Width(), 64);
    EXPECT_EQ(f.LblDims->Caption(), "64  X  48");
    EXPECT_EQ(f.Label1->Caption(), "FillMode");
    EXPECT_EQ(f.Label1->Font().Color(), clNavy);
    Clicked(f, f.CBIncldPath);  // the change is only in the form
    Clicked(f, f.SBLoadBMP);    // the file dialog is cancelled
    PostClick(f, f.SBCancel);
  };
  Edit(*t.chart);
  EXPECT_EQ(s.Count(TDialogRequest::ModalForm), 1);
  EXPECT_EQ(s.Count(TDialogRequest::OpenFile), 1);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(img.IncludePath());
  EXPECT_EQ(img.Name(), file);
  EXPECT_EQ(img.FillMode(), bfTile);
}

TEST(BakGndEditor, LoadCheckAndOkStoreTheChosenFileThatTheChartThenShows) {
  RegisterBakGndEditor();
  TempBitmaps tmp;
  // Upper case on purpose: on a case-sensitive file system a lower-cased
  // name would name another, missing file.
  std::string file = tmp.Write("Sunset.BMP", 30, 20);
  ChartOnForm t;
  t.chart->SetBounds(0, 0, 300, 200);
  TBakGndImg& img = t.chart->BackGroundImg();
  ASSERT_EQ(img.Name(), "");

  Session s;
  s.file = file;
  s.user = [&](TrcBakBMPEditor& f) {
    EXPECT_EQ(f.EdName->Text(), "");
    EXPECT_EQ(f.LblDims->Caption(), "0  X  0");  // no image: nothing to preview
    EXPECT_EQ(f.CBFillMode->Text(), "bfStretch");
    Clicked(f, f.SBLoadBMP);
    EXPECT_EQ(f.FullName(), file);
    EXPECT_EQ(f.EdName->Text(), "Sunset.BMP");  // without the path while unchecked
    EXPECT_EQ(f.LblDims->Caption(), "30  X  20");
    Clicked(f, f.CBIncldPath);
    EXPECT_EQ(f.EdName->Text(), file);
    Clicked(f, f.CBIncldPath);
    EXPECT_EQ(f.EdName->Text(), "Sunset.BMP");
    Clicked(f, f.CBIncldPath);
    f.CBFillMode->SetItemIndex(0);
    PostClick(f, f.SBOK);
  };
  Edit(*t.chart);
  EXPECT_TRUE(img.IncludePath());
  EXPECT_EQ(img.Name(), file);
  EXPECT_EQ(img.FillMode(), bfSimple);
  TBitmap data(300, 200);
  t.chart->InitGraf(data.Canvas(), 0, 0);
  EXPECT_EQ(img.Name(), file) << "the chart could load what the editor stored";
  EXPECT_EQ(data.Canvas().Pixels(5, 5), clTeal);

  // OK without Include Path keeps only the file name (which the chart,
  // looking in the working directory, would drop on its next paint).
  t.chart->SetAutoRedraw(false);
  s.user = [&](TrcBakBMPEditor& f) {
    Clicked(f, f.CBIncldPath);
    EXPECT_FALSE(f.CBIncldPath->Checked());
    PostClick(f, f.SBOK);
  };
  Edit(*t.chart);
  EXPECT_FALSE(img.IncludePath());
  EXPECT_EQ(img.Name(), "Sunset.BMP");
  EXPECT_EQ(img.FillMode(), bfSimple);
}

TEST(BakGndEditor, ABitmapThatDoesNotLoadRaisesTheLoadingError) {
  RegisterBakGndEditor();
  TempBitmaps tmp;
  std::string good = tmp.Write("good.bmp", 8, 6);
  std::string bad = tmp.WriteGarbage("broken.bmp");
  ChartOnForm t;
  t.chart->SetAutoRedraw(false);  // a painting chart would drop the broken names itself
  TBakGndImg& img = t.chart->BackGroundImg();
  img.SetIncludePath(true);
  img.SetName(good);

  // Chosen in the dialog: the error is reported, and the form keeps the
  // previous file, so OK does not store a name the chart would drop.
  Session s;
  s.file = bad;
  s.user = [&](TrcBakBMPEditor& f) {
    PostClick(f, f.SBLoadBMP);
    PostClick(f, f.SBOK);
  };
  Edit(*t.chart);
  ASSERT_EQ(s.Count(TDialogRequest::Message), 1);
  for (const auto& r : s.requests) {
    if (r.kind == TDialogRequest::Message) {
      EXPECT_EQ(r.DlgType, mtError);
    }
  }
  EXPECT_EQ(img.Name(), good);

  s.user = [&](TrcBakBMPEditor& f) {
    EXPECT_THROW(f.LoadPreview(bad), EInOutError);
    EXPECT_EQ(f.LblDims->Caption(), "8  X  6");
    EXPECT_EQ(f.Image1->Bitmap().Width(), 8);
    EXPECT_EQ(f.EdName->Text(), good);
    PostClick(f, f.SBCancel);
  };
  Edit(*t.chart);

  // The property's own name: the editor raises before its form shows.
  for (const std::string& name : {bad, (tmp.dir / "missing.bmp").string()}) {
    img.SetName(name);
    size_t forms = Application().Forms().size();
    int shown = s.Count(TDialogRequest::ModalForm);
    EXPECT_THROW(Edit(*t.chart), EInOutError) << name;
    EXPECT_EQ(s.Count(TDialogRequest::ModalForm), shown);
    EXPECT_EQ(Application().Forms().size(), forms) << "the form was freed";
    EXPECT_EQ(img.Name(), name);
  }
}

}  // namespace
}  // namespace vrx::chart
