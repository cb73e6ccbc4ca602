/*
 * Shows a document's pages one at a time, scaled to the window and centred on black. Keys, mouse,
 * wheel and popup menu lead to the same handlers, which move the slide cache and pass its answer
 * to Moved. If the slide changed, Moved places the new one and restarts the timer; when that runs
 * out, the next slide is rendered ahead. The cache calls back into RenderSlide for a slide it
 * doesn't hold, and the result depends on the window size, so a resize empties the cache.
 */
#include "editor/SlideShowForm.h"

#include <algorithm>

#include <QAction>
#include <QContextMenuEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include "editor/PanelFrame.h"
#include "expression/widgets/InputNumber.h"
#include "model/Document.h"
#include "model/PageRendering.h"
#include "platform/TextEncoding.h"
#include "services/CallbackGuard.h"
#include "services/ResourceStrings.h"
#include "translation/TranslationTools.h"

namespace vellumix {

namespace {
constexpr int32_t RenderPause = 2000;  // milliseconds
constexpr int32_t PageQuestionWidth = 120;
}  // namespace

// The cache just stores the callback at this point. RenderSlide reads FContext, so that must be
// filled in before the first slide is asked for.
TSlideShowForm::TSlideShowForm(TDiagramContainer& Document, const TFont& Font, int32_t Start, QWidget* Parent)
    : QDialog(Parent, Qt::Window | Qt::FramelessWindowHint),
      FDocument(Document),
      FSlides(Document.Count(), Start, [this](int32_t Index) { return RenderSlide(Index); }) {
    setObjectName("SlideShowForm");
    setWindowTitle("Slide show");
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    setAutoFillBackground(true);
    setWindowState(Qt::WindowMaximized);

    FContext.Mode = dmOutput;
    FContext.Container = &Document;
    FContext.Font = Font;
    FContext.OffsetX = FContext.OffsetY = 0;

    SlidePanel = new TPanelFrame(this);
    SlidePanel->setObjectName("SlidePanel");
    SlidePanel->OnPaint = [this] { SlidePanelPaint(); };

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName("PopupMenu");
    NextSlideItem = AddItem("NextSlideItem", "Next", Qt::Key_PageDown, &TSlideShowForm::NextSlideItemClick);
    PreviousSlideItem =
        AddItem("PreviousSlideItem", "Previous", Qt::Key_PageUp, &TSlideShowForm::PreviousSlideItemClick);
    LastSlideItem = AddItem("LastSlideItem", "Last", Qt::Key_End, &TSlideShowForm::LastSlideItemClick);
    FirstSlideItem = AddItem("FirstSlideItem", "First", Qt::Key_Home, &TSlideShowForm::FirstSlideItemClick);
    GoToPageItem = AddItem("GoToPageItem", "Go to page", Qt::Key_G, &TSlideShowForm::GoToPageItemClick);
    PopupMenu->addSeparator();
    CloseItem = AddItem("CloseItem", "Close", Qt::Key_Escape, nullptr);
    connect(CloseItem, &QAction::triggered, this, &QDialog::close);
    connect(PopupMenu, &QMenu::aboutToShow, this, Guarded([this] { PopupMenuPopup(); }));

    RenderTimer = new QTimer(this);
    RenderTimer->setObjectName("RenderTimer");
    RenderTimer->setInterval(RenderPause);
    connect(RenderTimer, &QTimer::timeout, this, Guarded([this] { RenderTimerTimer(); }));
    RenderTimer->start();
    // No styled dialog: the full-screen window translates its popup itself.
    TranslateForm(*this);
}

TSlideShowForm::~TSlideShowForm() = default;

QAction* TSlideShowForm::AddItem(const char* Name, const char* Caption, const QKeySequence& Key,
                                 void (TSlideShowForm::*Click)()) {
    auto* item = new QAction(Caption, this);
    item->setObjectName(Name);
    // The menu shows the keys; while it is closed the window's own key handling runs the
    // same commands, which does not depend on the window manager activating a frameless window.
    item->setShortcut(Key);
    item->setShortcutContext(Qt::WidgetShortcut);
    // A null Click leaves the action unconnected; the Close item is connected to the dialog's own
    // slot instead.
    if (Click) connect(item, &QAction::triggered, this, Guarded([this, Click] { (this->*Click)(); }));
    PopupMenu->addAction(item);
    return item;
}

TBitmap32 TSlideShowForm::RenderSlide(int32_t Index) {
    const TDiagramPage& page = *FDocument[Index];
    // A page without area (only a damaged file has one) shows as a white dot.
    if (page.Width <= 0 || page.Height <= 0 || width() <= 0 || height() <= 0) {
        TBitmap32 blank(1, 1);
        blank.Fill(clWhite);
        return blank;
    }
    // The smaller ratio makes the whole page fit. A page of 800 by 600 in a window of 1920 by 1080
    // gives min(1.8, 2.4) = 1.8, so a slide of 1440 by 1080.
    const double scale = std::min(double(height()) / page.Height, double(width()) / page.Width);
    TDrawContext context = FContext;
    context.PageIndex = Index;
    context.ScaleX = context.ScaleY = scale;
    // Rounding must neither exceed the window nor turn a very narrow page into a bitmap of width
    // 0.
    const int32_t slideWidth = std::clamp(Round(page.Width * scale), 1, width());
    const int32_t slideHeight = std::clamp(Round(page.Height * scale), 1, height());
    return RenderPage(FDocument, context, slideWidth, slideHeight);
}

// Asking for the current slide renders it if it isn't kept, and its size decides the panel's. A
// slide 1440 wide in a window 1920 wide starts at x = 240; the black window shows on both sides.
void TSlideShowForm::PlaceSlide() {
    if (FSlides.Count() == 0) return;
    const TBitmap32& slide = FSlides.Current();
    SlidePanel->setGeometry((width() - slide.Width()) / 2, (height() - slide.Height()) / 2, slide.Width(),
                            slide.Height());
    SlidePanel->update();
}

void TSlideShowForm::SlidePanelPaint() {
    if (FSlides.Count() == 0) return;
    SlidePanel->PaintPainter()->drawImage(0, 0, FSlides.Current().Image());
}

void TSlideShowForm::Moved(bool Changed) {
    if (!Changed) return;
    PlaceSlide();
    // Starting a running timer begins its interval anew, so quick paging keeps putting off the
    // rendering ahead.
    RenderTimer->start();
}

void TSlideShowForm::NextSlideItemClick() { Moved(FSlides.Next()); }
void TSlideShowForm::PreviousSlideItemClick() { Moved(FSlides.Previous()); }
void TSlideShowForm::FirstSlideItemClick() { Moved(FSlides.First()); }
void TSlideShowForm::LastSlideItemClick() { Moved(FSlides.Last()); }

void TSlideShowForm::GoToPageItemClick() {
    if (FSlides.Count() == 0) return;
    // The question starts with the current page, counted from 1. Confirming it unchanged moves
    // nothing, since GoToPage returns false for the page shown.
    int32_t page = FSlides.Index() + 1;
    if (!InputInteger(EncodeWindows1252(GoToPageItem->text()), LoadResString(SPageNumberPrompt), page, 1, PageQuestionWidth, 1,
                      FSlides.Count()))
        return;
    Moved(FSlides.GoToPage(page));
}

void TSlideShowForm::PopupMenuPopup() {
    // A timeout while the menu is open would pull the pointer away from it. The timer stays
    // stopped until the next change of slide.
    RenderTimer->stop();
    NextSlideItem->setEnabled(FSlides.CanGoForward());
    LastSlideItem->setEnabled(FSlides.CanGoForward());
    PreviousSlideItem->setEnabled(FSlides.CanGoBack());
    FirstSlideItem->setEnabled(FSlides.CanGoBack());
}

void TSlideShowForm::RenderTimerTimer() {
    // The timer repeats by nature; stopping it here gives one run per slide shown.
    RenderTimer->stop();
    // Parks the pointer on the window's bottom right pixel, out of the way of the slide.
    QCursor::setPos(mapToGlobal(QPoint(width() - 1, height() - 1)));
    FSlides.PrerenderNext();
}

// Several keys share a command. No check for the first or last slide is needed here: the cache
// returns false at the ends and Moved then does nothing.
void TSlideShowForm::keyPressEvent(QKeyEvent* Event) {
    switch (Event->key()) {
    case Qt::Key_PageDown:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
        NextSlideItemClick();
        break;
    case Qt::Key_PageUp:
    case Qt::Key_Backspace:
    case Qt::Key_Up:
        PreviousSlideItemClick();
        break;
    case Qt::Key_Home:  // also with Ctrl
        FirstSlideItemClick();
        break;
    case Qt::Key_End:
        LastSlideItemClick();
        break;
    case Qt::Key_G:
        GoToPageItemClick();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        QDialog::keyPressEvent(Event);
    }
}

void TSlideShowForm::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() == Qt::LeftButton) NextSlideItemClick();
    else QDialog::mousePressEvent(Event);
}

// Turning the wheel down goes forward, up goes back. A purely horizontal turn has a vertical delta
// of 0 and moves nothing. One event moves one slide, whatever the size of its delta.
void TSlideShowForm::wheelEvent(QWheelEvent* Event) {
    const int delta = Event->angleDelta().y();
    if (delta < 0) NextSlideItemClick();
    else if (delta > 0) PreviousSlideItemClick();
    Event->accept();
}

// Showing the menu emits aboutToShow, which runs PopupMenuPopup and so refreshes the enabled items
// first.
void TSlideShowForm::contextMenuEvent(QContextMenuEvent* Event) { PopupMenu->popup(Event->globalPos()); }

void TSlideShowForm::resizeEvent(QResizeEvent* Event) {
    QDialog::resizeEvent(Event);
    // Slides are made for one window size; the window manager may still change it after
    // the show has started (maximizing arrives late on some desktops).
    if (size() != FSlideArea) {
        FSlideArea = size();
        // Must come before PlaceSlide, which would otherwise find the slide of the old size still
        // kept and show that.
        FSlides.Discard();
    }
    PlaceSlide();
}

}  // namespace vellumix
