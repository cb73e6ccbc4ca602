#pragma once
// The full-screen slide show: one page at a time, as large as the screen allows, centred on
// black. Keys, the mouse, the wheel and a popup menu step through the pages; the next page
// is rendered in the pause after each change so that stepping on shows it at once.
#include <cstdint>

#include <QDialog>

#include "editor/SlideCache.h"
#include "model/DrawContext.h"

class QAction;
class QMenu;
class QTimer;

namespace vellumix {

class TDiagramContainer;
class TPanelFrame;

class TSlideShowForm : public QDialog {
public:
    // Document must outlive the window and keep its pages while it shows; Font is the
    // default text font of the drawing. Start is the page shown first (0-based).
    TSlideShowForm(TDiagramContainer& Document, const TFont& Font, int32_t Start, QWidget* Parent = nullptr);
    ~TSlideShowForm() override;

    // The page shown (0-based).
    int32_t SlideIndex() const { return FSlides.Index(); }
    const TSlideCache& Slides() const { return FSlides; }

    TPanelFrame* SlidePanel;
    QMenu* PopupMenu;
    QAction* NextSlideItem;
    QAction* PreviousSlideItem;
    QAction* LastSlideItem;
    QAction* FirstSlideItem;
    QAction* GoToPageItem;
    QAction* CloseItem;
    // Restarted by every change of slide; when it fires the pointer leaves the slide and
    // the next page is rendered ahead.
    QTimer* RenderTimer;

    void NextSlideItemClick();
    void PreviousSlideItemClick();
    void FirstSlideItemClick();
    void LastSlideItemClick();
    void GoToPageItemClick();
    void PopupMenuPopup();
    void RenderTimerTimer();

protected:
    void keyPressEvent(QKeyEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;
    void contextMenuEvent(QContextMenuEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;

private:
    QAction* AddItem(const char* Name, const char* Caption, const QKeySequence& Key, void (TSlideShowForm::*Click)());
    // The page fitted into the window at one scale for both axes, on white.
    TBitmap32 RenderSlide(int32_t Index);
    // After a change of slide: shown at once, the pre-rendering pause begins again.
    void Moved(bool Changed);
    // Sizes the slide panel to the current slide, centres it and repaints it.
    void PlaceSlide();
    void SlidePanelPaint();

    TDiagramContainer& FDocument;
    TDrawContext FContext;
    TSlideCache FSlides;
    // The window size the kept slides were rendered for.
    QSize FSlideArea;
};

}  // namespace vellumix
