/*
 * Steps a group of elements along one trajectory and stacks them in a column or a row. After
 * Start, Update first runs down the delay; from then on it updates the elements, measures the
 * block, advances the trajectory, lets it modulate each element and finally calls Layout. Render
 * draws what Layout placed. ComputeSize and Layout share Gap, so the measured size and the
 * placement use the same spacing.
 */
#include "App/UCBlock.h"

#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "util/a_log.h"

#include <algorithm>

namespace UC {

Block::Block()
{
    const aApplication* app = aApplication::Get();
    if (!app) {
        a_log("UC. Error, aApplication object not created!");
        return;
    }
    m_graph = app->GetGraphServer();
    if (!m_graph)
        a_log("UC. Error, aGraphServer object not created!");
}

void Block::AddElement(std::unique_ptr<ElementBase> element)
{
    m_elements.push_back(std::move(element));
}

void Block::SetTrajectory(std::unique_ptr<TrajectoryBase> trajectory)
{
    m_trajectory = std::move(trajectory);
}

float Block::Gap(float extent) const
{
    // As a multiple, an interval of 1.5 after an element of extent 20 leaves 10 pixels, 1 leaves
    // none, and less than 1 makes neighbours overlap.
    return m_settings.intervalAsPix ? m_settings.interval : (m_settings.interval - 1.f) * extent;
}

void Block::ComputeSize()
{
    float along = 0.f;
    float across = 0.f;
    float gap = 0.f;
    for (const auto& element : m_elements) {
        const SizePair size = element->GetSize();
        const float extent = m_settings.horizontal ? size.first : size.second;
        const float breadth = m_settings.horizontal ? size.second : size.first;
        // The gap is the one left by the previous element, so none is counted after the last.
        // Heights 20 and 30 with interval 1.5 give 20 + 10 + 30 = 60.
        along += gap + extent;
        gap = Gap(extent);
        across = std::max(across, breadth);
    }
    m_width = m_settings.horizontal ? along : across;
    m_height = m_settings.horizontal ? across : along;
}

void Block::Start()
{
    // A finished block stays finished until Clear, so a repeated Start cannot replay it.
    if (m_active || m_finished)
        return;
    m_delay = m_settings.startTime;
    m_active = true;
    m_laidOut = false;
    for (auto element = m_elements.rbegin(); element != m_elements.rend(); ++element)
        (*element)->Reset();
    // Measured after the resets, because an element's size can depend on its running state, as
    // with the float text's offset; the trajectory gets the size before its own Reset.
    ComputeSize();
    if (m_trajectory) {
        m_trajectory->SetSize(m_width, m_height);
        m_trajectory->Reset();
    }
}

void Block::Clear()
{
    m_active = false;
    m_finished = false;
}

void Block::Layout()
{
    float x = 0.f;
    float y = 0.f;
    m_trajectory->GetPosition(x, y);
    if (!m_settings.horizontal) {
        // The vertical alignment places the whole column, the horizontal one every line.
        if (m_settings.alignV == kAlignBottom)
            y -= m_height;
        else if (m_settings.alignV == kAlignCentre)
            y -= m_height / 2.f;
        // y is now the top edge of the first line: for a position of 100 and a height of 60,
        // bottom alignment starts at 40 and centre at 70. Other codes keep 100.
        for (const auto& element : m_elements) {
            const SizePair size = element->GetSize();
            const float left = m_settings.alignH == kAlignRight ? x - size.first
                : m_settings.alignH == kAlignCentre             ? x - size.first / 2.f
                                                                : x;
            element->SetPosition(left, y);
            y += size.second + Gap(size.second);
        }
    } else {
        if (m_settings.alignH == kAlignRight)
            x -= m_width;
        else if (m_settings.alignH == kAlignCentre)
            x -= m_width / 2.f;
        for (const auto& element : m_elements) {
            const SizePair size = element->GetSize();
            const float top = m_settings.alignV == kAlignBottom ? y - size.second
                : m_settings.alignV == kAlignCentre             ? y - size.second / 2.f
                                                                : y;
            element->SetPosition(x, top);
            x += size.first + Gap(size.first);
        }
    }
    m_laidOut = true;
}

int Block::Update(float dt)
{
    if (!m_active)
        return kBlockInactive;
    if (m_delay > 0.f) {
        m_delay -= dt;
        if (m_delay > 0.f)
            return kBlockRunning;
        // The overshoot is dropped and movement begins with the next Update. A start time of 0 or
        // less skips this branch altogether, so kBlockDelayOver is not reported for it.
        m_delay = 0.f;
        return kBlockDelayOver;
    }
    if (!m_trajectory) {
        // The server stores no block without a trajectory; nothing could move this one.
        m_active = false;
        m_finished = true;
        return kBlockFinished;
    }

    for (const auto& element : m_elements)
        element->Update(dt);
    ComputeSize();
    m_trajectory->SetSize(m_width, m_height);
    const int flags = m_trajectory->Update(dt);

    for (size_t j = 0; j < m_elements.size(); ++j) {
        ElementBase& element = *m_elements[j];
        // Must come before the three Modulate calls, which take no index of their own.
        m_trajectory->SelectItem(static_cast<int>(j));
        element.SetColor(m_trajectory->ModulateColor(element.GetColor()));
        element.SetAngle(m_trajectory->ModulateValue(element.GetAngle()));
        element.SetSize(m_trajectory->ModulateSize(element.GetSize()));
    }
    Layout();

    if (flags & kBlockFinished) {
        m_active = false;
        m_finished = true;
    }
    return flags;
}

void Block::Render()
{
    // m_laidOut covers the step in which the delay ran out: the delay is 0 by then, but Layout has
    // not yet run.
    if (!m_active || m_delay > 0.f || !m_laidOut)
        return;
    if (m_graph)
        m_graph->setBlendMode(static_cast<uint32_t>(m_settings.blendMode));
    // Back to front, so that earlier elements lie on top where they overlap.
    for (auto element = m_elements.rbegin(); element != m_elements.rend(); ++element)
        (*element)->Render();
}

} // namespace UC
