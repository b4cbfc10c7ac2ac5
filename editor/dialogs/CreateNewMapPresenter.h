// The rules of the Create New Map dialog: the width and height edits (0 .. 500) with their sliders
// (position x 20 + 100), the corrections OK makes in turn, each with its message, the template
// picture's flag and "Reset Image", and the folder the template browser starts in.
#pragma once

#include <string>
#include <vector>

namespace NJ7Editor
{

class CCreateNewMapPresenter
{
public:
    enum TControl : int
    {
        kCanvas = 1043,
        kLoadImage = 1044,
        kResetImage = 1045,
        kWidthEdit = 1046,
        kHeightEdit = 1047,
        kWidthSlider = 1048,
        kHeightSlider = 1049,
    };
    static constexpr int kEditMinimum = 0;
    static constexpr int kEditMaximum = 500;
    static constexpr int kSliderMaximum = 20;
    static constexpr int kMinSide = 100;
    static constexpr int kMaxSide = 500;
    static constexpr int kSideStep = 20;
    // The messages of OK's corrections.
    static constexpr int kStringNotDivisible = 165;
    static constexpr int kStringTooSmall = 166;
    static constexpr int kStringTooBig = 167;
    static constexpr int kStringSelectImage = 160;
    static constexpr const char* kFirstBrowseFolder = "Editor\\Premaps";

    CCreateNewMapPresenter();

    int GetWidth() const { return m_width; }
    int GetHeight() const { return m_height; }
    int GetSliderPosition(bool width) const { return width ? m_widthSlider : m_heightSlider; }
    bool IsTemplateShown() const { return m_templateShown; }
    bool IsResetEnabled() const { return m_resetEnabled; }

    // A slider's scroll code: line and page steps (0 .. 3) take the slider's position, thumb
    // tracking (5) the tracked one; the edit then shows position x 20 + 100. True when the edit
    // changed; other codes change nothing.
    bool OnSliderScroll(bool width, int code, int sliderPosition, int trackedPosition);
    // The edit's text was changed: a whole number from 0 on is taken and moves its slider to
    // (value - 100) / 20 within the slider's range (a side above 500 is for OK to correct);
    // anything else is refused (false, the range message in error) and the value stays.
    bool OnEditChanged(bool width, const std::string& text, std::string* error = nullptr);
    // The refusal of a value outside the edits' range.
    static std::string RangeMessage();

    // OK: the corrections in their order, each changing the value and giving its message id;
    // empty when the size is good and the dialog may close.
    std::vector<int> ValidateOk();

    // The template browser chose a file: the flag is set (and "Reset Image" enabled) only when
    // the picture could serve as a template.
    void OnTemplateChosen(bool loaded);
    // "Reset Image": the new map is made without the template.
    void OnResetImage();

    // The folder the browser starts in: "Editor\Premaps" first, afterwards the last chosen
    // file (kept for the whole run, as the application keeps it).
    static std::string GetBrowseFolder();
    static void SetChosenPath(const std::string& path);
    static void ResetBrowseFolder();

private:
    int m_width = 100, m_height = 100;
    int m_widthSlider = 0, m_heightSlider = 0;
    bool m_templateShown = false;
    bool m_resetEnabled = false;
};

} // namespace NJ7Editor
