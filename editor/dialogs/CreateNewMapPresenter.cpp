/*
 * Keeps the width and height of a new map in step with their sliders and corrects them on OK.
 * Scrolling writes slider and side together, and so does typing, which may leave a side between
 * two slider steps or outside the slider's range until ValidateOk rounds and limits it. The browse
 * folder is shared by all instances, the other state belongs to one dialog.
 */
#include "editor/dialogs/CreateNewMapPresenter.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace NJ7Editor
{

namespace
{

std::string g_browseFolder = CCreateNewMapPresenter::kFirstBrowseFolder;

// The division drops the remainder: 250 gives 150 / 20 = 7. A side of 60 gives -2 and is raised to
// 0, one of 600 gives 25 and is cut to 20.
int SliderOf(int value)
{
    return std::clamp((value - CCreateNewMapPresenter::kMinSide) / CCreateNewMapPresenter::kSideStep, 0,
                      CCreateNewMapPresenter::kSliderMaximum);
}

} // namespace

CCreateNewMapPresenter::CCreateNewMapPresenter() = default;

bool CCreateNewMapPresenter::OnSliderScroll(bool width, int code, int sliderPosition, int trackedPosition)
{
    int position;
    if (code >= 0 && code <= 3)
        position = sliderPosition;
    else if (code == 5)
        position = trackedPosition;
    else
        return false;
    position = std::clamp(position, 0, kSliderMaximum);
    (width ? m_widthSlider : m_heightSlider) = position;
    (width ? m_width : m_height) = position * kSideStep + kMinSide;
    return true;
}

std::string CCreateNewMapPresenter::RangeMessage()
{
    return "Please enter an integer between " + std::to_string(kEditMinimum) + " and " + std::to_string(kEditMaximum) +
           ".";
}

bool CCreateNewMapPresenter::OnEditChanged(bool width, const std::string& text, std::string* error)
{
    const char* begin = text.c_str();
    // With the blanks gone, a text without a number leaves end at begin, which the test below
    // refuses.
    while (*begin == ' ' || *begin == '\t')
        ++begin;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would refuse a good
    // number.
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // A side above the largest map is taken as typed: each keystroke is checked alone, so a
    // refusal here would keep the "60" of a "600" being typed; OK brings it down to 500.
    if (end == begin || !end || *end != '\0' || errno == ERANGE || value < kEditMinimum || value > INT_MAX)
    {
        if (error)
            *error = RangeMessage();
        return false;
    }
    (width ? m_width : m_height) = int(value);
    (width ? m_widthSlider : m_heightSlider) = SliderOf(int(value));
    return true;
}

std::vector<int> CCreateNewMapPresenter::ValidateOk()
{
    std::vector<int> messages;
    // Rounding down comes first, and one side can earn two messages: 90 becomes 80 here and 100 in
    // the next pass, 530 becomes 520 and then 500. Both limits are multiples of the step, so the
    // later passes keep the sides divisible.
    for (int* side : {&m_width, &m_height})
        if (*side % kSideStep != 0)
        {
            *side -= *side % kSideStep;
            messages.push_back(kStringNotDivisible);
        }
    for (int* side : {&m_width, &m_height})
        if (*side < kMinSide)
        {
            *side = kMinSide;
            messages.push_back(kStringTooSmall);
        }
    for (int* side : {&m_width, &m_height})
        if (*side > kMaxSide)
        {
            *side = kMaxSide;
            messages.push_back(kStringTooBig);
        }
    if (!messages.empty())
    {
        m_widthSlider = SliderOf(m_width);
        m_heightSlider = SliderOf(m_height);
    }
    return messages;
}

void CCreateNewMapPresenter::OnTemplateChosen(bool loaded)
{
    // A picture that failed to load leaves an earlier template and its reset button as they were.
    if (!loaded)
        return;
    m_templateShown = true;
    m_resetEnabled = true;
}

void CCreateNewMapPresenter::OnResetImage()
{
    m_templateShown = false;
    m_resetEnabled = false;
}

std::string CCreateNewMapPresenter::GetBrowseFolder() { return g_browseFolder; }
void CCreateNewMapPresenter::SetChosenPath(const std::string& path) { g_browseFolder = path; }
void CCreateNewMapPresenter::ResetBrowseFolder() { g_browseFolder = kFirstBrowseFolder; }

} // namespace NJ7Editor
