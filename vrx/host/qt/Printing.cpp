/*
 * Drives one print job at a time, either to a named system printer through QPrinter or, when no
 * printer name is set, to a PDF. The PDF is rendered into an in-memory buffer and handed to a
 * TSafeFile only at EndDoc. BeginDoc builds the Qt device, wraps it in a DocumentDevice and
 * attaches that to the canvas; NewPage advances pages; EndDoc or Abort tear everything down in
 * order. The clipboard half puts bitmaps or metafiles on the Qt clipboard and keeps a process-wide
 * copy of the last metafile, because only SVG and a raster reach the board.
 */
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <cmath>
#include <utility>

#include "vrx/host/Clipbrd.h"
#include "vrx/host/Printers.h"
#include "vrx/host/SafeFile.h"
#include "vrx/host/qt/CanvasDevice.h"
#include "vrx/host/qt/Text_internal.h"

namespace vrx {

// ---- printer ----------------------------------------------------------------

struct TPrinter::Impl {
  // A PDF is made in memory and saved safely under the file name's own
  // bytes at EndDoc: the file is replaced whole or, on failure or Abort, not
  // at all, and Qt never sees (or re-encodes) the name.
  QByteArray pdfBytes;
  std::unique_ptr<QBuffer> pdfBuffer;
  std::unique_ptr<TSafeFile> pdfFile;
  std::unique_ptr<QPdfWriter> pdf;
  std::unique_ptr<QPrinter> printer;
  std::shared_ptr<detail::DocumentDevice> device;
  // The PDF writer wins when both exist; the result is null when no job has been started.
  QPagedPaintDevice* Paged() const {
    return pdf ? static_cast<QPagedPaintDevice*>(pdf.get()) : printer.get();
  }
};

TPrinter::TPrinter() : impl_(std::make_unique<Impl>()) {}
// Aborting here drops a running PDF job without committing its file.
TPrinter::~TPrinter() {
  if (printing_) Abort();
}

TPrinter& Printer() {
  static TPrinter p;
  return p;
}

std::vector<std::string> TPrinter::Printers() const {
  detail::EnsureQtApplication();
  std::vector<std::string> names;
  for (const QString& n : QPrinterInfo::availablePrinterNames())
    names.push_back(detail::FromQString(n));
  return names;
}

// Rounds to the nearest dot, e.g. 210 mm at 300 dpi is 210 / 25.4 * 300 = 2480.3, giving 2480.
static int32_t MmToDots(double mm, int32_t dpi) {
  return static_cast<int32_t>(std::lround(mm / 25.4 * dpi));
}

int32_t TPrinter::PageWidth() const {
  bool land = Orientation == poLandscape;
  // A live QPrinter reports its own page width, which already reflects its orientation; otherwise
  // landscape swaps the paper sides.
  if (impl_->printer) return impl_->printer->width();
  return MmToDots(land ? PaperHeightMM : PaperWidthMM, Resolution);
}

int32_t TPrinter::PageHeight() const {
  bool land = Orientation == poLandscape;
  if (impl_->printer) return impl_->printer->height();
  return MmToDots(land ? PaperWidthMM : PaperHeightMM, Resolution);
}

// Answers GDI-style queries. Printable and physical sizes are equal and offsets are zero because
// printers use full-page mode and PDFs have no margins. Sizes in millimetres convert back from
// dots, e.g. 2480 dots at 300 dpi gives 210. Unknown indexes give 0.
int32_t TPrinter::GetDeviceCaps(int32_t index) const {
  int32_t dpi = impl_->printer ? impl_->printer->resolution() : Resolution;
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dpi;
    case HORZRES:
    case PHYSICALWIDTH:
      return PageWidth();
    case VERTRES:
    case PHYSICALHEIGHT:
      return PageHeight();
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY:
      return 0;
    case HORZSIZE:
      return static_cast<int32_t>(std::lround(PageWidth() * 25.4 / dpi));
    case VERTSIZE:
      return static_cast<int32_t>(std::lround(PageHeight() * 25.4 / dpi));
    default:
      return 0;
  }
}

void TPrinter::BeginDoc() {
  if (printing_) throw Exception("Printing in progress");
  detail::EnsureQtApplication();
  QPageLayout::Orientation orient =
      Orientation == poLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
  // Only the PDF path uses this size; a system printer keeps its own paper.
  QPageSize size(QSizeF(PaperWidthMM, PaperHeightMM), QPageSize::Millimeter);
  if (!PrinterName.empty()) {
    impl_->printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    impl_->printer->setPrinterName(detail::ToQString(PrinterName));
    impl_->printer->setDocName(detail::ToQString(Title));
    impl_->printer->setPageOrientation(orient);
    // Full-page mode puts the origin at the paper corner, matching the zero physical offsets
    // reported by GetDeviceCaps.
    impl_->printer->setFullPage(true);
  } else {
    auto file = std::make_unique<TSafeFile>();
    if (!file->Open(FileName))
      throw EInOutError("Cannot start printing to " + file->ErrorText(), 5);
    impl_->pdfFile = std::move(file);
    // Emptied before the buffer attaches so a previous job's bytes cannot lead the new PDF.
    impl_->pdfBytes.clear();
    impl_->pdfBuffer = std::make_unique<QBuffer>(&impl_->pdfBytes);
    impl_->pdfBuffer->open(QIODevice::WriteOnly);
    impl_->pdf = std::make_unique<QPdfWriter>(impl_->pdfBuffer.get());
    impl_->pdf->setResolution(Resolution);
    impl_->pdf->setTitle(detail::ToQString(Title));
    impl_->pdf->setCreator("VRX");
    impl_->pdf->setPageLayout(QPageLayout(size, orient, QMarginsF(0, 0, 0, 0)));
  }
  // Read only after the Qt device exists, so a printer's real resolution is used instead of
  // Resolution.
  int32_t dpi = GetDeviceCaps(LOGPIXELSX);
  impl_->device =
      std::make_shared<detail::DocumentDevice>(impl_->Paged(), PageWidth(), PageHeight(), dpi);
  // On failure every part is released again, leaving the object idle and ready for another
  // BeginDoc; the safe file is dropped without Commit.
  if (!impl_->device->Painter().isActive()) {
    impl_->device.reset();
    impl_->pdf.reset();
    impl_->pdfBuffer.reset();
    impl_->pdfFile.reset();
    impl_->printer.reset();
    throw EInOutError("Cannot start printing to " + (PrinterName.empty() ? FileName : PrinterName),
                      5);
  }
  // Mapping and clipping left over from an earlier job are cleared, and the font is scaled to the
  // device's dpi.
  canvas_.SetDevice(impl_->device);
  canvas_.ResetMapping();
  canvas_.ClearClipRect();
  canvas_.Font().SetPixelsPerInch(dpi);
  printing_ = true;
  aborted_ = false;
  page_ = 1;
}

void TPrinter::NewPage() {
  if (!printing_) throw Exception("Printer is not currently printing");
  impl_->Paged()->newPage();
  ++page_;
}

void TPrinter::EndDoc() {
  if (!printing_) throw Exception("Printer is not currently printing");
  // The document device is finished and detached before the Qt devices it paints on are destroyed.
  impl_->device->Finish();
  canvas_.SetDevice(nullptr);
  impl_->device.reset();
  impl_->pdf.reset();  // writes the document's end into the buffer
  impl_->printer.reset();
  // Cleared before the write so a write failure still leaves the printer idle and reusable.
  printing_ = false;
  impl_->pdfBuffer.reset();
  // Moving the file and bytes out empties Impl whatever happens next; an aborted job drops the
  // file unused.
  const std::unique_ptr<TSafeFile> file = std::move(impl_->pdfFile);
  const QByteArray bytes = std::exchange(impl_->pdfBytes, QByteArray());
  if (file && !aborted_ &&
      (!file->Write(bytes.constData(), size_t(bytes.size())) || !file->Commit()))
    throw EInOutError("Cannot write " + file->ErrorText(), 101);
}

void TPrinter::Abort() {
  // Calling Abort while idle does nothing.
  if (!printing_) return;
  aborted_ = true;
  EndDoc();
}

// ---- clipboard --------------------------------------------------------------

namespace {
// Holds a copy of the last metafile put on the clipboard; HaveClipMetafile tells whether that copy
// still belongs to what is on the board.
TMetafile& ClipMetafile() {
  static TMetafile mf;
  return mf;
}
bool& HaveClipMetafile() {
  static bool have = false;
  return have;
}
QClipboard* Board() {
  detail::EnsureQtApplication();
  return QGuiApplication::clipboard();
}
}  // namespace

TClipboard& Clipboard() {
  static TClipboard c;
  return c;
}

void TClipboard::Assign(const TGraphic& graphic) {
  // The clipboard takes ownership of this QMimeData once setMimeData is called.
  auto* mime = new QMimeData;
  if (auto* bmp = dynamic_cast<const TBitmap*>(&graphic)) {
    mime->setImageData(bmp->Data().image);
    HaveClipMetafile() = false;
  } else if (auto* mf = dynamic_cast<const TMetafile*>(&graphic)) {
    std::string svg = mf->SaveToSvg();
    mime->setData("image/svg+xml", QByteArray(svg.data(), static_cast<int>(svg.size())));
    // At least 1x1 so an empty metafile still yields an image for readers that want a raster.
    TBitmap raster(std::max(mf->Width(), 1), std::max(mf->Height(), 1));
    raster.Canvas().Draw(0, 0, *mf);
    mime->setImageData(raster.Data().image);
    ClipMetafile().Assign(*mf);
    HaveClipMetafile() = true;
  }
  Board()->setMimeData(mime);
}

std::string TClipboard::AsText() const {
  return detail::FromQString(Board()->text());
}

void TClipboard::SetAsText(const std::string& text) {
  HaveClipMetafile() = false;
  Board()->setText(detail::ToQString(text));
}

bool TClipboard::HasFormat(uint16_t format) const {
  const QMimeData* m = Board()->mimeData();
  if (!m) return false;
  switch (format) {
    case CF_TEXT:
      return m->hasText();
    case CF_BITMAP:
      return m->hasImage();
    case CF_METAFILEPICT:
    case CF_ENHMETAFILE:
      // Both metafile formats map to the SVG entry that Assign writes.
      return m->hasFormat("image/svg+xml");
    default:
      return false;
  }
}

bool TClipboard::GetBitmap(TBitmap& bmp) const {
  const QMimeData* m = Board()->mimeData();
  if (!m || !m->hasImage()) return false;
  QImage img = qvariant_cast<QImage>(m->imageData());
  if (img.isNull()) return false;
  // Converting to RGB32 drops any alpha channel.
  bmp.Data().image = img.convertToFormat(QImage::Format_RGB32);
  return true;
}

bool TClipboard::GetMetafile(TMetafile& mf) const {
  // Requiring the SVG format as well means that once another program replaces the clipboard, the
  // stale saved copy is no longer returned.
  if (!HaveClipMetafile() || !HasFormat(CF_ENHMETAFILE)) return false;
  mf.Assign(ClipMetafile());
  return true;
}

void TClipboard::Clear() {
  HaveClipMetafile() = false;
  Board()->clear();
}

}  // namespace vrx
