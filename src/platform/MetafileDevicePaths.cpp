// The path being built, and what is done with it when it ends.
#include "platform/MetafileDevice.h"

namespace vellumix {

namespace {

// A path of more points than this is given up, as the screen gives up paths it cannot hold.
constexpr size_t MaxPathPoints = 1 << 22;

}  // namespace

void TPlaybackDevice::AppendToPath(const std::vector<TFloatPoint>& Points, bool StartNewFigure, bool Closed) {
    if (StartNewFigure || FPath.empty()) NewFigure({});
    TFigure& figure = FPath.back();
    figure.Points.insert(figure.Points.end(), Points.begin(), Points.end());
    if (Closed) figure.Closed = true;
}

void TPlaybackDevice::BeginPath() {
    FPath.clear();
    FClosedPathPoints = 0;
    FInPath = true;
}

void TPlaybackDevice::AbortPath() {
    FPath.clear();
    FClosedPathPoints = 0;
    FInPath = false;
}

void TPlaybackDevice::NewFigure(TFigure Figure) {
    if (!FPath.empty()) FClosedPathPoints += FPath.back().Points.size();
    FPath.push_back(std::move(Figure));
}

void TPlaybackDevice::LimitPath() {
    size_t points = FClosedPathPoints + (FPath.empty() ? 0 : FPath.back().Points.size());
    if (points > MaxPathPoints) AbortPath();
}

void TPlaybackDevice::CloseFigure() {
    if (FInPath && !FPath.empty()) FPath.back().Closed = true;
}

void TPlaybackDevice::DrawPath(bool Fill, bool Stroke) {
    FInPath = false;
    std::vector<TFigure> figures = std::move(FPath);
    AbortPath();
    TSpace space = SetUpDrawingSpace();
    if (Fill) {
        std::vector<std::vector<TFloatPoint>> polygons;
        for (const TFigure& figure : figures) polygons.push_back(figure.Points);
        FillPolygons(space, polygons);
    }
    if (Stroke)
        for (const TFigure& figure : figures) StrokeFigure(space, figure.Points, figure.Closed);
}

}  // namespace vellumix
