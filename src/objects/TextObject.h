#pragma once
// The text box and the text every shape, line and connector carries.
#include <cstdint>
#include <memory>
#include <string>

#include "model/DiagramBase.h"
#include "objects/FormattedText.h"

namespace vellumix {

// The margin of new text objects and of those read from files that had none: 2 points.
constexpr int32_t DefaultTextMargin = 1778;

class TTextObject : public TBaseObject {
public:
    static constexpr uint8_t ClassTypeCode = 1;

    // Everything zero and no text: the blank object files are read into.
    TTextObject() = default;
    // With the default margin; the name follows the text.
    explicit TTextObject(const std::string& InitialText);

    const char* ClassName() const override { return "TTextObject"; }

    std::string Text;
    int8_t TextXAlign = taBlockLeft;
    int8_t TextYAlign = tvCenter;
    TColor TextColor = clBlack;
    // Diagram units.
    int32_t TextMargin = 0;
    // Asks the editor once to open the text editor after the object has been placed;
    // neither stored nor copied.
    bool EditPending = false;
    // Device pixels of the text painted by the last Draw.
    TRect TextRect{};

    // The text "abc", then Defaults assigned when given, and an edit pending.
    static std::unique_ptr<TBaseObject> CreateDefault(const TBaseObject* Defaults);

    void SaveToStream(TBaseStream& Stream) const override;
    using TBaseObject::LoadFromStream;
    void LoadFromStream(TBaseStream& Stream, int32_t Version) override;

    TPropertyValue GetProperty(uint8_t Number) const override;
    void SetProperty(uint8_t Number, const TPropertyValue& Value) override;
    uint32_t GetPropertyMask() const override;

    std::unique_ptr<TBaseObject> Clone() const override;
    uint8_t TypeCode() const override { return ClassTypeCode; }
    void Draw(TCanvas& Canvas, const TDrawContext& Context, int32_t HitColor) override;
    // The text after the first popup-note or link code.
    void GetHint(std::string& Hint) const override;

    // Replaces the text; the name follows it while the user has not chosen another.
    void SetText(const std::string& NewText);
    // The first 16 characters of the text without codes, trimmed; the class default name
    // when nothing is left.
    std::string DeriveName(const std::string& FromText) const;
    // The class name without its leading T and trailing "Object".
    std::string ClassDefaultName() const;
    // Answers EditPending and clears it.
    bool TakeEditPending();
};

// Makes the object classes of this unit known to the diagram reader. Also done when the
// program starts; calling it again does no harm.
void RegisterShapeObjectClasses();

}  // namespace vellumix
