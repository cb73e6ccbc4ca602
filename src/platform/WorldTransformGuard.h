#pragma once
// Puts a canvas's world transform back as it was when the guard was made, however the
// scope ends: drawing that turns or moves the canvas for a while makes one first.
#include "platform/Canvas.h"

namespace vellumix {

class TWorldTransformGuard {
public:
    explicit TWorldTransformGuard(TCanvas& Canvas) : FCanvas(Canvas), FSaved(Canvas.GetWorldTransform()) {}
    ~TWorldTransformGuard() { FCanvas.SetWorldTransform(FSaved); }
    TWorldTransformGuard(const TWorldTransformGuard&) = delete;
    TWorldTransformGuard& operator=(const TWorldTransformGuard&) = delete;

    // The transform in force when the guard was made.
    const TXForm& Saved() const { return FSaved; }

private:
    TCanvas& FCanvas;
    TXForm FSaved;
};

}  // namespace vellumix
