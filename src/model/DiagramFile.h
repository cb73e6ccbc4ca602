#pragma once
// The diagram file: a six-byte signature with the file version, then the document record
// through a deflate stream. The layer, page and list records inside it also serve
// uncompressed as undo snapshots, selection records and group member lists.
#include <cstdint>

#include "core/Exceptions.h"
#include "core/Streams.h"

namespace vellumix {

// The version this program writes. It reads every version up to it; each reader tests
// the version only where a field was added, and objects receive it unchanged.
constexpr int32_t DiagramFileVersion = 12;
// From this version on, the stencil layer record follows the pages.
constexpr int32_t VersionWithStencilLayer = 5;

// The length of the tag, then the tag itself (case-sensitive).
constexpr uint8_t DiagramSignature[4] = {0x03, 'V', 'L', 'm'};
// The signature and the 16-bit version, stored uncompressed before the document record.
constexpr int32_t DiagramHeaderSize = 6;

// Records keep their counts in 16 bits.
constexpr int32_t MaxRecordCount = 65535;

// A file or record that is not a diagram this program can read.
class EDiagramFile : public Exception {
public:
    using Exception::Exception;
};

// The most pages, layers and objects, all together, that one reading of a file or record
// creates. A compressed file of a few megabytes can announce billions of empty records;
// this bound lies far beyond any real drawing and refuses such a file as "Invalid diagram"
// while its records still fit in memory.
constexpr int32_t MaxRecordsPerRead = 1 << 22;

// Counts the records created while it is alive, together with every budget opened inside
// it on the same thread: the outermost reader of a file or record opens one, and the
// readers of pages, layers and lists it calls share that count.
class TRecordBudget {
public:
    TRecordBudget();
    ~TRecordBudget();
    TRecordBudget(const TRecordBudget&) = delete;
    TRecordBudget& operator=(const TRecordBudget&) = delete;

    // One more record; "Invalid diagram" when it exceeds MaxRecordsPerRead.
    static void Take();
};

extern const char* const SInvalidDiagram;
extern const char* const SLaterFileVersion;

// Reads and checks the uncompressed header; returns the file version. Raises "Invalid
// diagram" or "File from later program version" having read only the header.
int32_t ReadDiagramHeader(TBaseStream& Stream);
void WriteDiagramHeader(TBaseStream& Stream);

// A count of pages, layers or objects as records store it. A count the 16 bits cannot
// carry is refused, since the items written after it could not be read back.
void WriteRecordCount(TBaseStream& Stream, int32_t Count);

}  // namespace vellumix
