/*
 * Fills a document with pseudo-random objects and mirrors each one, as it is made, in an SVG text.
 * Generate takes all its choices from one TRandom, so the seed and the sequence of draws fix the
 * page: adding or moving a draw changes the objects after it. Positions and texts are taken from
 * the finished object before they go to TSvgWriter, which keeps the two forms alike. The writer
 * opens the drawing in its constructor and closes it in Finish, which the caller calls after
 * Generate; a caller that wants only the document can drop the writer.
 */
#pragma once
// One seeded A4 page of N mixed objects, written as a document and as the SVG drawing of
// the same objects: 30 % labelled boxes, 10 % labelled ellipses, 20 % right-angle
// connectors glued from the right side of a box to the left side of one of the 20 boxes
// made before it, 15 % free arrows, 25 % free texts. The page export and the canvas
// benchmarks draw it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "model/Document.h"
#include "objects/LineGeometry.h"
#include "objects/LineObject.h"
#include "objects/ShapeObject.h"

namespace vellumix::bench {

constexpr int32_t Mm = UnitsPerMillimetre;
constexpr int32_t FontPoints = 10;
constexpr const char* FontName = "Arial";

// A linear congruential generator; the uint32_t state wraps modulo 2^32, so a seed gives the same
// numbers on every run.
class TRandom {
public:
    // The multiplier is odd, so different seeds give different states; seed 0 starts from state 1.
    explicit TRandom(uint32_t Seed) : State(Seed * 2654435761u + 1) {}
    uint32_t Next() {
        State = State * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. Results run from 0 to 16,777,215.
        return State >> 8;
    }
    // Both limits are included: Range(1, 999) adds 0 to 998 to 1. High must not be below Low, as
    // High = Low - 1 would divide by zero.
    int32_t Range(int32_t Low, int32_t High) { return Low + int32_t(Next() % uint32_t(High - Low + 1)); }

private:
    uint32_t State;
};

// Red is the lowest byte, as Hex reads it, so 0xC0E0FF is the light orange #ffe0c0. Generate picks
// from these three tables with the fixed moduli 6, 4 and 10, which must change along with the
// number of entries.
const TColor Fills[] = {0xC0E0FF, 0xC0FFC0, 0xFFE0C0, 0xE0E0E0, 0xC0FFFF, 0xFFC0E0};
const TColor Lines[] = {clBlack, 0x800000, 0x008000, 0x000080};
const char* const Words[] = {"Start", "Check", "Order", "Store", "Ship", "Bill", "Review", "Done", "Queue", "Retry"};

// The SVG form of the objects: diagram units as user units, colours as #RRGGBB.
class TSvgWriter {
public:
    TSvgWriter() {
        // The viewBox spans the page in diagram units, so all coordinates can be written without
        // scaling.
        Out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 "
            << DefaultPageWidth << ' ' << DefaultPageHeight << "\" font-family=\"" << FontName
            << "\" font-size=\"" << FontPoints * UnitsPerPoint << "\">\n"
            << "<rect width=\"" << DefaultPageWidth << "\" height=\"" << DefaultPageHeight << "\" fill=\"#ffffff\"/>\n";
    }

    // Halving with 2.0 keeps half units: edges at 0 and 5 give the centre 2.5. The rectangle must
    // have Left <= Right and Top <= Bottom, since SVG allows no negative sizes.
    void Shape(bool Ellipse, const TRect& R, TColor Fill, TColor Line, int32_t LineWidth) {
        if (!Ellipse)
            Out << "<rect x=\"" << R.Left << "\" y=\"" << R.Top << "\" width=\"" << R.Right - R.Left << "\" height=\""
                << R.Bottom - R.Top << '"';
        else
            Out << "<ellipse cx=\"" << (R.Left + R.Right) / 2.0 << "\" cy=\"" << (R.Top + R.Bottom) / 2.0
                << "\" rx=\"" << (R.Right - R.Left) / 2.0 << "\" ry=\"" << (R.Bottom - R.Top) / 2.0 << '"';
        Out << " fill=\"" << Hex(Fill) << "\" stroke=\"" << Hex(Line) << "\" stroke-width=\"" << LineWidth << "\"/>\n";
    }

    // The text is written as it is, so it must not contain XML markup characters; Generate passes
    // only words, digits and spaces.
    void Text(const TRect& R, const std::string& Text, TColor Color) {
        Out << "<text x=\"" << (R.Left + R.Right) / 2 << "\" y=\"" << (R.Top + R.Bottom) / 2
            << "\" text-anchor=\"middle\" dominant-baseline=\"central\" fill=\"" << Hex(Color) << "\">" << Text
            << "</text>\n";
    }

    // A polyline ending in the "Arrow 3" figure of the given size in points at its last point.
    void Arrow(const std::vector<TPoint>& Points, const TPoint& From, TColor Line, int32_t LineWidth, int32_t Size) {
        Out << "<polyline fill=\"none\" stroke=\"" << Hex(Line) << "\" stroke-width=\"" << LineWidth
            << "\" points=\"";
        for (const TPoint& p : Points) Out << p.X << ',' << p.Y << ' ';
        Out << "\"/>\n";
        const TPoint tip = Points.back();
        const double dx = tip.X - From.X, dy = tip.Y - From.Y;
        // The lower limit of 1 avoids a division by zero when From and the tip coincide; the
        // figure then shrinks to the tip.
        const double length = std::max(std::hypot(dx, dy), 1.0);
        const double reach = double(Size) * UnitsPerPoint;
        const double ux = dx / length * reach, uy = dy / length * reach;
        // Turns arrow coordinates into page coordinates: A runs along the line, B across it, both
        // in multiples of reach. With the tip at 100,0, From at 0,0 and a reach of 10, at(-2, 1)
        // is 80,10 and at(-1, 0) is 90,0, the notch between the two back corners.
        auto at = [&](double A, double B) {
            std::ostringstream point;
            point << tip.X + A * ux - B * uy << ',' << tip.Y + A * uy + B * ux << ' ';
            return point.str();
        };
        Out << "<polygon fill=\"" << Hex(Line) << "\" stroke=\"" << Hex(Line) << "\" stroke-width=\"" << LineWidth
            << "\" points=\"" << at(0, 0) << at(-2, 1) << at(-1, 0) << at(-2, -1) << "\"/>\n";
    }

    std::string Finish() {
        // Each call appends the closing tag, so call it once, after the last figure.
        Out << "</svg>\n";
        return Out.str();
    }

private:
    static std::string Hex(TColor Color) {
        // Exactly enough for "#", six digits and the terminating zero.
        char text[8];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", Color & 0xFF, (Color >> 8) & 0xFF, (Color >> 16) & 0xFF);
        return text;
    }

    std::ostringstream Out;
};

// Replaces the document's content and puts Count objects on the first layer of its first page.
// Document and SVG receive them in the same order, so later objects come later in both.
inline void Generate(int32_t Count, uint32_t Seed, TDiagramContainer& Document, TSvgWriter& Svg) {
    Document.NewDocument();
    Document.FontName = FontName;
    Document.FontSize = FontPoints;
    TDiagramLayer& layer = *Document[0]->Items(0);
    TRandom random(Seed);
    // These pointers do not own the boxes; the layer does once a box was added.
    std::vector<TBaseObject*> boxes;
    auto label = [&] { return std::string(Words[random.Next() % 10]) + ' ' + std::to_string(random.Range(1, 999)); };
    auto place = [&](int32_t MinW, int32_t MaxW, int32_t MinH, int32_t MaxH) {
        // Sizes are given in half millimetres: Range(24, 60) makes a width of 12 to 30 mm. The
        // position is drawn after the size, so that the whole rectangle stays 5 mm inside the page
        // edges.
        const int32_t w = random.Range(MinW, MaxW) * Mm / 2, h = random.Range(MinH, MaxH) * Mm / 2;
        const int32_t x = random.Range(5 * Mm, DefaultPageWidth - 5 * Mm - w);
        const int32_t y = random.Range(5 * Mm, DefaultPageHeight - 5 * Mm - h);
        return TRect{x, y, x + w, y + h};
    };

    for (int32_t i = 0; i < Count; ++i) {
        // Each of the 20 values stands for 5 %. Boxes have 0 to 5, connectors 6 to 9, arrows 10 to
        // 12 and ellipses 16 and 17; the remaining 13 to 15, 18 and 19 fall through to the texts.
        int32_t kind = int32_t(random.Next() % 20);
        // Without this, an empty list would make the modulo below divide by zero, and a single box
        // would keep the search for a different target running forever.
        if (kind >= 6 && kind < 10 && boxes.size() < 2) kind = 0;  // connectors need two boxes
        const TColor line = Lines[random.Next() % 4];
        if (kind < 6 || (kind >= 16 && kind < 18)) {
            // Boxes (30 %) and ellipses (10 %) with a label.
            const bool ellipse = kind >= 16;
            std::unique_ptr<TBaseObject> shape =
                ellipse ? TEllipseObject::CreateDefault(nullptr) : TRectangleObject::CreateDefault(nullptr);
            auto& object = static_cast<TShapeObject&>(*shape);
            object.Bounds = place(24, 60, 12, 30);
            object.FillColor = Fills[random.Next() % 6];
            object.LineColor = line;
            object.TextXAlign = taCenter;
            object.SetText(label());
            Svg.Shape(ellipse, object.Bounds, object.FillColor, line, object.LineWidth);
            Svg.Text(object.Bounds, object.Text, object.TextColor);
            // Ellipses are not recorded, so connectors join boxes only. The pointer is taken
            // before the move, which leaves shape empty.
            if (!ellipse) boxes.push_back(shape.get());
            layer.Add(std::move(shape));
        } else if (kind < 10) {
            // Connectors (20 %) from one of the latest boxes to another near it in z-order.
            const size_t recent = std::min<size_t>(boxes.size(), 20);
            // Counts back from the newest box: with 50 boxes the index is 49 minus 0 to 19, so 30
            // to 49.
            TBaseObject* from = boxes[boxes.size() - 1 - random.Next() % recent];
            TBaseObject* to = from;
            while (to == from) to = boxes[boxes.size() - 1 - random.Next() % recent];
            // The layer owns the connector from here on; Add returns the index by which it is
            // fetched again.
            auto* connector = static_cast<TAxisLineObject*>(layer.Items(layer.Add(TConnectorObject::CreateDefault(nullptr))));
            connector->LineColor = line;
            connector->LinkTo(StartEnd, from, 2);
            connector->LinkTo(FinishEnd, to, 1);
            // The route is computed after both links, because it depends on the end points they
            // set.
            const TAxisRoute route = MakeAxisRoute(connector->EndPoint(StartEnd), connector->EndPoint(FinishEnd),
                                                   connector->StartHorizontal, connector->EndHorizontal);
            Svg.Arrow({route.Legs().begin(), route.Legs().end()}, route.EndFrom, line, connector->LineWidth,
                      LineEndSize(connector->LineEnd));
        } else if (kind < 13) {
            // Arrows (15 %).
            auto arrow = TArrowObject::CreateDefault(nullptr);
            auto& object = static_cast<TArrowObject&>(*arrow);
            const TRect r = place(10, 80, 10, 80);
            // Bounds holds a direction here, start at Left/Top and end at Right/Bottom. Swapping
            // the corners for about half the arrows makes them point up and to the left, with Left
            // > Right.
            object.Bounds = random.Next() % 2 ? r : TRect{r.Right, r.Bottom, r.Left, r.Top};
            object.LineColor = line;
            const TPoint start{object.Bounds.Left, object.Bounds.Top}, end{object.Bounds.Right, object.Bounds.Bottom};
            Svg.Arrow({start, end}, start, line, object.LineWidth, LineEndSize(object.LineEnd));
            layer.Add(std::move(arrow));
        } else {
            // Free texts (25 %).
            auto text = std::make_unique<TTextObject>(label() + ' ' + label());
            text->Bounds = place(30, 60, 8, 12);
            text->TextColor = line;
            text->TextXAlign = taCenter;
            // The SVG is written before the move below, after which text is null.
            Svg.Text(text->Bounds, text->Text, text->TextColor);
            layer.Add(std::move(text));
        }
    }
}

}  // namespace vellumix::bench
