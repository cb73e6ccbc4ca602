#pragma once
// Graphics of any kind behind one interface, and the picture container that holds one
// graphic and picks its class by file extension. Graphic classes register the
// extensions they read when their module starts and unregister when it ends.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Geometry.h"
#include "core/Streams.h"

namespace vellumix {

class TCanvas;
class TGraphic;

class EInvalidGraphic : public Exception {
public:
    using Exception::Exception;
};

extern const char* const SUnknownExtension;  // "Unknown picture file extension (.%s)"

// A graphic class: its name and how to make an empty graphic of it. Each class has one
// instance, which is also its identity in the registry.
struct TGraphicClass {
    const char* Name;
    std::unique_ptr<TGraphic> (*Create)();
};

class TGraphic : public TAssignObject {
public:
    const char* ClassName() const override { return "TGraphic"; }
    virtual const TGraphicClass& GraphicClass() const = 0;

    // Stretches the whole graphic into Rect (right and bottom exclusive).
    virtual void Draw(TCanvas& Canvas, const TRect& Rect) const = 0;
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetWidth(int32_t Value) = 0;
    virtual void SetHeight(int32_t Value) = 0;

    virtual void LoadFromStream(TBaseStream& Stream) = 0;
    virtual void SaveToStream(TBaseStream& Stream) const = 0;
    // Through a file stream unless a class knows better.
    virtual void LoadFromFile(const std::string& FileName);
    virtual void SaveToFile(const std::string& FileName) const;
};

// A registered extension (without the dot, as given), its description for file dialogs
// and the class that reads it.
struct TFileFormat {
    std::string Ext;
    std::string Description;
    const TGraphicClass* Class;
};

class TPicture : public TAssignObject {
public:
    TPicture() = default;
    TPicture(const TPicture&) = delete;
    TPicture& operator=(const TPicture&) = delete;

    const char* ClassName() const override { return "TPicture"; }

    // None when the picture is empty.
    TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes Value over; none empties the picture.
    void SetGraphic(std::unique_ptr<TGraphic> Value) { FGraphic = std::move(Value); }
    int32_t Width() const;
    int32_t Height() const;
    void Draw(TCanvas& Canvas, const TRect& Rect) const;

    // A graphic of the class registered for the file's extension, loaded from the file.
    // The picture keeps its old graphic when that fails.
    void LoadFromFile(const std::string& FileName);
    // The graphic saves itself in its own format; an empty picture writes nothing.
    void SaveToFile(const std::string& FileName) const;

    // Another picture or a graphic is copied into a graphic of the same class; none
    // empties the picture.
    using TAssignObject::Assign;
    void Assign(const TAssignObject* Source) override;

    // The extension is compared without regard to case; the latest registration of an
    // extension wins.
    static void RegisterFileFormat(const std::string& Ext, const std::string& Description,
                                   const TGraphicClass& Class);
    // Removes every extension registered for the class.
    static void UnregisterGraphicClass(const TGraphicClass& Class);
    static std::vector<TFileFormat> FileFormats();
    // The class registered for Ext, or none.
    static const TGraphicClass* FindGraphicClass(const std::string& Ext);

private:
    std::unique_ptr<TGraphic> FGraphic;
};

}  // namespace vellumix
