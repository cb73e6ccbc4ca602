/*
 * Runs the icon import dialog through the codec that opens it: loading a file with two images
 * makes the codec call its selector, which shows the form, and the chosen image and colour go back
 * to the codec. The load does not return until the dialog closes, so the answer must be queued
 * with AnswerNextModal before Load is called. The codec is shared by the whole program, so the
 * fixture puts its settings back after each test. The preview size limit is checked on a form
 * built directly.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "core/MemStream.h"
#include "imaging/ICOLoader.h"
#include "services/IconSelectionDialog.h"
#include "services/IconSelectionForm.h"
#include "support/ModalAnswer.h"

namespace vellumix {
namespace {

using testing::AnswerNextModal;

// The program's icon codec set up as Insert picture uses it, restored afterwards.
class IconSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        Codec.Silent = false;
        Codec.Selector = &IconSelectionDialog();
        Codec.TransparentColor = 0xFF00FF;
        TIconList icons;
        icons.Add(16, 16, 4);
        icons.Add(32, 32, 8);
        icons.SaveToStream(File);
    }
    // An accepted dialog leaves its colour in the shared codec, so it would otherwise reach later
    // tests.
    void TearDown() override {
        Codec.Silent = true;
        Codec.Selector = nullptr;
        Codec.TransparentColor = SavedColor;
    }

    void Load(TLinearBitmap& Bitmap) {
        // Writing the icons leaves the stream at its end, so it is rewound before reading.
        File.Seek(0);
        Codec.LoadFromStream(File, "ICO", Bitmap);
    }

    TICOLoader& Codec = ICOLoader();
    // Read while the fixture is constructed, before SetUp changes the colour.
    const uint32_t SavedColor = ICOLoader().TransparentColor;
    TMemStream File;
};

TEST_F(IconSelectionTest, TheChosenImageAndColourReachTheCodec) {
    // The checks in the callback run only if a dialog opens; this flag makes the test fail if none
    // does.
    bool answered = false;
    AnswerNextModal([&](QWidget& Modal) {
        auto* form = dynamic_cast<TIconSelectionForm*>(&Modal);
        ASSERT_NE(form, nullptr);
        answered = true;
        EXPECT_EQ(form->windowTitle(), "Select icon to import from file");
        ASSERT_EQ(form->SelectBox()->count(), 2);
        EXPECT_EQ(form->SelectBox()->itemText(0), "Icon 16 x 16 4 bit");
        EXPECT_EQ(form->SelectBox()->itemText(1), "Icon 32 x 32 8 bit");
        EXPECT_EQ(form->SelectBox()->currentIndex(), 0);
        // The frame is the image plus one pixel on each side: 16 + 2 = 18, and 32 + 2 = 34 below.
        EXPECT_EQ(form->PanelFrame()->size(), QSize(18, 18));
        EXPECT_EQ(form->ColorPanel()->text(), "FF00FF");
        form->SelectBox()->setCurrentIndex(1);
        EXPECT_EQ(form->PanelFrame()->size(), QSize(34, 34));
        form->SetTransparentColor(0x00FF00);
        EXPECT_EQ(form->ColorPanel()->text(), "00FF00");
        QTest::mouseClick(form->OkButton(), Qt::LeftButton);
    });
    TLinearBitmap bitmap;
    Load(bitmap);
    EXPECT_TRUE(answered);
    EXPECT_EQ(bitmap.Width, 32);
    EXPECT_EQ(bitmap.Height, 32);
    EXPECT_EQ(Codec.TransparentColor, 0x00FF00u);  // kept for the next file
}

TEST_F(IconSelectionTest, CancelAbandonsTheLoadAndKeepsTheColour) {
    AnswerNextModal([&](QWidget& Modal) {
        auto* form = dynamic_cast<TIconSelectionForm*>(&Modal);
        ASSERT_NE(form, nullptr);
        form->SetTransparentColor(0x00FF00);
        QTest::mouseClick(form->CancelButton(), Qt::LeftButton);
    });
    TLinearBitmap bitmap;
    EXPECT_THROW(Load(bitmap), EAbort);
    EXPECT_FALSE(bitmap.Present);
    EXPECT_EQ(Codec.TransparentColor, 0xFF00FFu);
}

TEST_F(IconSelectionTest, LargeImagesArePreviewedWithinTheFrame) {
    TIconList icons;
    icons.Add(255, 40, 24);
    TIconSelectionForm form(icons, 0xFF00FF);
    // The preview is cut off and not scaled: the width stops at 191 + 2 = 193 while the height
    // stays 40 + 2 = 42. Scaling would have shrunk the height to about 30.
    EXPECT_EQ(form.PanelFrame()->size(), QSize(193, 42));
}

}  // namespace
}  // namespace vellumix
