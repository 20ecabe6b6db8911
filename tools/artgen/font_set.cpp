// Finds and opens the DejaVu faces through fontconfig and FreeType.
#include "tools/artgen/font_set.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

namespace artgen {
namespace {

// Only this variable's address matters: it is the key that attaches each FreeType face to its
// cairo face.
const cairo_user_data_key_t kFaceKey{};

// Cairo calls this when a font face is finally destroyed, so the FreeType face lives exactly as
// long as cairo can use it.
void releaseFace(void* face) { FT_Done_Face(static_cast<FT_Face>(face)); }

}  // namespace

FontSet::~FontSet() {
    if (regular_) cairo_font_face_destroy(regular_);
    if (bold_) cairo_font_face_destroy(bold_);
    // Cairo keeps scaled fonts cached; flush them so the FreeType faces are
    // released before their library.
    cairo_debug_reset_static_data();
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
    FcFini();
}

// `error` is written on failure, so it must not be null. If this returns false, library_ and
// regular_ may already be set; the destructor releases them.
bool FontSet::load(std::string* error) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        *error = "FreeType could not be initialised";
        return false;
    }
    library_ = library;
    regular_ = open("DejaVu Sans", "Book", error);
    if (!regular_) return false;
    // Bold is only tried once Book has opened. A failure here leaves the message from open in
    // `error`.
    bold_ = open("DejaVu Sans", "Bold", error);
    return bold_ != nullptr;
}

cairo_font_face_t* FontSet::open(const char* family, const char* style, std::string* error) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    // The request passes through the configuration and the default substitutions before matching,
    // as fontconfig expects.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);

    const std::string wanted = std::string(family) + " " + style;
    FcChar8* file = nullptr;
    FcChar8* foundFamily = nullptr;
    FcChar8* foundStyle = nullptr;
    // FC_INDEX is read later with its result ignored, so index stays 0 when the match carries no
    // index.
    int index = 0;
    // Fontconfig always answers with something; accept only the face asked for.
    const bool ok = match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
                    FcPatternGetString(match, FC_FAMILY, 0, &foundFamily) == FcResultMatch &&
                    FcPatternGetString(match, FC_STYLE, 0, &foundStyle) == FcResultMatch &&
                    std::strcmp(reinterpret_cast<const char*>(foundFamily), family) == 0 &&
                    std::strcmp(reinterpret_cast<const char*>(foundStyle), style) == 0;
    // Both family and style must match exactly. A request for "DejaVu Sans" "Bold" that comes back
    // as "DejaVu Sans" "Book" is rejected with the not-found message.
    if (!ok) {
        if (match) FcPatternDestroy(match);
        *error = wanted + " not found (install fonts-dejavu-core)";
        return nullptr;
    }
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // The path is copied before the match is destroyed, because `file` points into the match.
    const std::string path = reinterpret_cast<const char*>(file);
    FcPatternDestroy(match);

    FT_Face face = nullptr;
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), index, &face) != 0) {
        *error = "cannot open " + path;
        return nullptr;
    }
    cairo_font_face_t* cairoFace = cairo_ft_font_face_create_for_ft_face(face, 0);
    // If attaching fails, cairo will never call releaseFace, so both the cairo face and the
    // FreeType face are released here.
    if (cairo_font_face_set_user_data(cairoFace, &kFaceKey, face, releaseFace) !=
        CAIRO_STATUS_SUCCESS) {
        cairo_font_face_destroy(cairoFace);
        FT_Done_Face(face);
        *error = "cannot attach " + path + " to cairo";
        return nullptr;
    }
    return cairoFace;
}

void applyTextOptions(cairo_t* cr) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    // cairo_set_font_options copies the options into the context, so they are destroyed right
    // after.
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

}  // namespace artgen
