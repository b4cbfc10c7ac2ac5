#include "editor/dialogs/BrushPresenter.h"

#include "editor/app/Commands.h"
#include "editor/app/ViewController.h"
#include "editor/tool/EditTool.h"

#include <algorithm>
#include <cctype>

namespace NJ7Editor
{

CBrushPresenter::CBrushPresenter(CJ7EditTool& tool) : m_tool(tool) {}

void CBrushPresenter::LoadFromTool()
{
    // The range follows the active mode: the dialog stays open while the modes change.
    m_size.min = m_tool.GetMinBrushSize();
    m_size.max = m_tool.GetMaxBrushSize();
    m_size.page = 1;
    m_density.min = CJ7EditTool::GetMinDensity();
    m_density.max = CJ7EditTool::GetMaxDensity();
    m_density.page = 1;
    m_sizeEdit = m_tool.GetBrushSize();
    m_densityEdit = m_tool.GetDensity();
    m_size.position = std::clamp(m_sizeEdit, m_size.min, m_size.max);
    m_density.position = std::clamp(m_densityEdit, m_density.min, m_density.max);
}

const SBrushSlider& CBrushPresenter::GetSlider(int sliderId) const
{
    return sliderId == BC_DensitySlider ? m_density : m_size;
}

int CBrushPresenter::GetEditValue(int editId) const { return editId == BC_DensityEdit ? m_densityEdit : m_sizeEdit; }

void CBrushPresenter::OnScroll(int sliderId, TScrollCode code, int position)
{
    if (code == TScrollCode::EndScroll || (sliderId != BC_SizeSlider && sliderId != BC_DensitySlider))
        return;
    // Every move of the slider shows in its edit: a click beside the thumb or Home and End move
    // it as far as the arrow keys do.
    SBrushSlider& slider = sliderId == BC_SizeSlider ? m_size : m_density;
    slider.position = std::clamp(position, slider.min, slider.max);
    (sliderId == BC_SizeSlider ? m_sizeEdit : m_densityEdit) = slider.position;
    // The tool has the dialog show its values again at once: both are read before either is set.
    const int size = m_sizeEdit, density = m_densityEdit;
    m_tool.SetBrushSize(size);
    m_tool.SetDensity(density);
}

int CBrushPresenter::FindAcceleratorCommand(int key, char character, int modifiers)
{
    std::size_t count = 0;
    const SAccelerator* keys = GetAccelerators(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        const SAccelerator& entry = keys[i];
        if (entry.key != key || entry.modifiers != modifiers)
            continue;
        if (key == KEY_Char && std::toupper(static_cast<unsigned char>(entry.character)) !=
                                   std::toupper(static_cast<unsigned char>(character)))
            continue;
        return entry.command;
    }
    return 0;
}

} // namespace NJ7Editor
