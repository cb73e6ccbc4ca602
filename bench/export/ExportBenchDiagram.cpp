// Writes one seeded A4 page of N mixed objects twice: as a diagram file and as the SVG
// drawing of the same objects, for bench/export-bench to render with vellumix and with
// SVG renderers.
//
//   export_bench_diagram N SEED OUT.vlm OUT.svg
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>

#include "BenchDiagram.h"
#include "objects/ObjectClassRegistration.h"

using namespace vellumix;
using namespace vellumix::bench;

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s N SEED OUT.vlm OUT.svg\n", argv[0]);
        return 2;
    }
    try {
        RegisterAllObjectClasses();
        TDiagramContainer document;
        TSvgWriter svg;
        Generate(std::atoi(argv[1]), uint32_t(std::strtoul(argv[2], nullptr, 10)), document, svg);
        document.SaveToFile(argv[3]);
        std::ofstream(argv[4], std::ios::binary) << svg.Finish();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
