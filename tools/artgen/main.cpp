// orbisto-artgen: draws the editor's artwork and bitmap fonts into a resource
// folder (DATA/<id>.png, FONTRAST_MAP/<id>.bin). Same fonts and libraries, same bytes.
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/artgen/artwork.h"
#include "tools/artgen/canvas.h"
#include "tools/artgen/font_set.h"
#include "tools/artgen/glyph_atlas.h"
#include "tools/artgen/glyph_map_writer.h"
#include "tools/artgen/palette.h"
#include "tools/artgen/panel_layout.h"
#include "tools/artgen/png_writer.h"

namespace {

using namespace artgen;

struct Output {
    std::string dataDir, mapDir;
    std::string error;

    bool picture(int id, const Canvas& canvas) {
        return writePng(dataDir + "/" + std::to_string(id) + ".png", canvas.image(), &error);
    }
    bool font(int id, const FontSpec& spec) {
        FontArt art;
        return renderFont(spec, &art, &error) &&
               writePng(dataDir + "/" + std::to_string(id) + ".png", art.atlas, &error) &&
               writeFile(mapDir + "/" + std::to_string(id) + ".bin", encodeGlyphMap(art.map),
                         &error);
    }
};

bool generate(const FontSet& fonts, Output& out) {
    Canvas panel(layout::kPanelWidth, layout::kPanelHeight);
    drawPanel(panel, fonts);
    if (!out.picture(10000, panel)) return false;

    const struct {
        int id;
        Box place;
        const char* label;
    } buttons[] = {{10001, layout::kTempoSyncButton, "SYNC"},
                   {10002, layout::kSumInputsButton, "SUM"},
                   {10005, layout::kTrigInvertButton, "INV"}};
    for (const auto& b : buttons) {
        Canvas strip(b.place.width(), 2 * b.place.height());
        drawButtonStrip(strip, panel, b.place, b.label, fonts);
        if (!out.picture(b.id, strip)) return false;
    }

    Canvas track(layout::kTrackWidth, layout::kTrackHeight);
    drawSliderTrack(track, panel);
    Canvas handle(layout::kHandleSize, layout::kHandleSize);
    drawSliderHandle(handle, track);
    if (!out.picture(10003, track) || !out.picture(10004, handle)) return false;

    Canvas about(layout::kPanelWidth, layout::kPanelHeight);
    drawAbout(about, fonts);
    if (!out.picture(10006, about)) return false;

    // Value font: 25 px gives 16-pixel digits, so "20.00" and "999ms" fit their
    // read-outs; the baseline at row 33 centres the digits in a read-out whose
    // bottom edge the 40-pixel cell sits on. Label font: 11.5 px gives 7-pixel
    // digits and fits "trigger source" before its menu; baseline row 13 centres
    // the lowercase text in the 23-pixel band rows. The labels and menus draw
    // white on red; the read-outs a soft white on the dark face.
    const FontSpec valueFont{fonts.regular(), 25.0, layout::kValueGlyphHeight, 33,
                             palette::kValueText};
    const FontSpec labelFont{fonts.regular(), 11.5, layout::kLabelGlyphHeight, 13,
                             palette::kWhite};
    return out.font(20000, valueFont) && out.font(20001, labelFont);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbisto-artgen <resource folder>\n");
        return 2;
    }
    const std::string root = argv[1];
    Output out{root + "/DATA", root + "/FONTRAST_MAP", {}};
    std::error_code ec;
    std::filesystem::create_directories(out.dataDir, ec);
    std::filesystem::create_directories(out.mapDir, ec);
    if (ec) {
        std::fprintf(stderr, "orbisto-artgen: cannot create folders under %s\n", root.c_str());
        return 1;
    }
    bool ok = false;
    {
        FontSet fonts;
        ok = fonts.load(&out.error) && generate(fonts, out);
    }
    if (!ok) {
        std::fprintf(stderr, "orbisto-artgen: %s\n", out.error.c_str());
        return 1;
    }
    return 0;
}
