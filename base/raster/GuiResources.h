// The GUI resource set: the fonts, font palettes, window-frame sprites and frame palettes of the
// game's user interface, loaded once and held in globals for whoever draws text or framed
// panels.
//
// A missing font, sprite library or palette picture is the fatal report of the file layer: the
// data tree is broken.
#pragma once

namespace Grundbau
{
class CBitmap;
class CBobManager;
class CFont;
class CPalette;
class CRect;
} // namespace Grundbau

extern Grundbau::CFont* g_pGuiFontSmall;
extern Grundbau::CFont* g_pGuiFontMedium;
extern Grundbau::CFont* g_pGuiFontLarge;
extern Grundbau::CFont* g_pGuiFontDebug;
extern Grundbau::CPalette* g_pGuiPalFontWhite;
extern Grundbau::CPalette* g_pGuiPalFontDimmed;
extern Grundbau::CPalette* g_pGuiPalFontRed;
extern Grundbau::CPalette* g_pGuiPalFontDark;
extern Grundbau::CBobManager* g_pGuiWindowBobs;
extern Grundbau::CPalette* g_pGuiPalFrame;
extern Grundbau::CPalette* g_pGuiPalBackground;
extern Grundbau::CPalette* g_pGuiPalPapyrus;
extern Grundbau::CPalette* g_pGuiPalBarHitpoints;
extern Grundbau::CPalette* g_pGuiPalBarStandard;
extern Grundbau::CPalette* g_pGuiPalBarDisabled;
extern Grundbau::CPalette* g_pGuiPalIconsLeft;
extern Grundbau::CPalette* g_pGuiPalContext;

class CGuiResources
{
public:
    // Loads everything. The language code (of the text tables' current language, null for none)
    // picks the folder of the window sprites; the game options may ask for narrow fonts
    // ("font_space_small").
    explicit CGuiResources(const char* languageCode = nullptr);
    ~CGuiResources();
    CGuiResources(const CGuiResources&) = delete;
    CGuiResources& operator=(const CGuiResources&) = delete;

    static CGuiResources* Get() { return s_instance; }

    // Drops the cached pixel tables of the font, frame, background and papyrus palettes, so
    // that they are rebuilt in the current pixel formats.
    void InvalidatePaletteTables();

    // The window sprite library for a language code: the language's folder, else "eng", else
    // "ger", the first under which the file exists (the last one tried when none does).
    static void ResolveWindowSpritePath(const char* languageCode, char (&out)[260]);

private:
    static CGuiResources* s_instance;
};

// A frame of the style (0 draws nothing) around the rectangle of the bitmap: edges out of the
// window sprites through the background palette, clipped to the rectangle, and corners blended
// through the frame palette into the outermost bitmap, where they may reach beyond it.
void DrawGuiWindowFrame(Grundbau::CBitmap& bitmap, const Grundbau::CRect& rect, int style);
