#pragma once
// Small diagrams whose drawings are easy to check by pixel: coloured rectangles on known
// places of an A4 page, one on the stencil layer and one on a second page.
#include <memory>
#include <string>

#include "model/Document.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"
#include "objects/TextObject.h"

namespace vellumix::test {

constexpr int32_t Mm = UnitsPerMillimetre;

// Where the sample objects lie, in millimetres.
constexpr TRect PageRectMm{20, 30, 80, 70};
constexpr TRect StencilRectMm{120, 200, 180, 260};
constexpr TRect SecondPageRectMm{50, 50, 150, 150};

inline std::unique_ptr<TBaseObject> FilledRectangle(const TRect& Millimetres, TColor Fill, const std::string& Name) {
    std::unique_ptr<TBaseObject> rectangle = TRectangleObject::CreateDefault(nullptr);
    rectangle->Bounds =
        TRect{Millimetres.Left * Mm, Millimetres.Top * Mm, Millimetres.Right * Mm, Millimetres.Bottom * Mm};
    rectangle->SetProperty(piFillColor, Fill);
    rectangle->SetProperty(piLineColor, clBlack);
    rectangle->Name = Name;
    return rectangle;
}

// Two A4 pages: a red rectangle and a glued connector with a text label on page 1, a
// lime rectangle on page 2, a blue rectangle on the stencil layer.
inline void BuildSampleDiagram(TDiagramContainer& Document) {
    Document.NewDocument();
    Document.FontName = "Arial";
    Document.FontSize = 12;
    TDiagramLayer& layer = *Document[0]->Items(0);
    layer.Add(FilledRectangle(PageRectMm, clRed, "Red box"));
    auto text = std::make_unique<TTextObject>("Caf\xE9");
    text->Bounds = TRect{20 * Mm, 100 * Mm, 80 * Mm, 110 * Mm};
    layer.Add(std::move(text));
    auto* connector = static_cast<TBaseConnectorObject*>(layer.Items(layer.Add(TConnectorObject::CreateDefault(nullptr))));
    connector->Bounds = TRect{100 * Mm, 40 * Mm, 150 * Mm, 80 * Mm};
    connector->LinkTo(StartEnd, layer.Items(0), 1);

    auto* second = new TDiagramPage;
    Document.Add(second);
    second->InitPage(nullptr);
    second->Title = "Second";
    second->Items(0)->Add(FilledRectangle(SecondPageRectMm, clLime, "Lime box"));

    Document.StencilLayer->Add(FilledRectangle(StencilRectMm, clBlue, "Stencil box"));
}

inline void WriteSampleDiagram(const std::string& FileName) {
    TDiagramContainer document;
    BuildSampleDiagram(document);
    document.SaveToFile(FileName);
}

// The centre of a rectangle given in millimetres, in pixels at Dpi.
inline TPoint CentrePixel(const TRect& Millimetres, int32_t Dpi) {
    const double perMm = Dpi / 25.4;
    return TPoint{int32_t((Millimetres.Left + Millimetres.Right) / 2.0 * perMm),
                  int32_t((Millimetres.Top + Millimetres.Bottom) / 2.0 * perMm)};
}

}  // namespace vellumix::test
