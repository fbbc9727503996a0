#include "gui/a_shape.h"

#include <memory>

#include "gfx/a_gdi.h"
#include "gfx/a_graphserver.h"
#include "gui/a_guiformat.h"
#include "gui/a_guigraph.h"
#include "util/a_gamestr.h"

namespace GUI {

namespace {

// The one primitive drawer of all shapes, made on first use and kept until exit. A drawer binds
// the graphics server of the moment it is made, so a later server (a restarted device) gets a
// new drawer instead of one pointing at a destroyed server.
aGDI& ShapeGdi()
{
    static std::unique_ptr<aGDI> gdi;
    static const aGraphServer* boundServer = nullptr;
    const aGraphServer* server = CurrentGraphServer();
    if (!gdi || server != boundServer) {
        gdi = std::make_unique<aGDI>();
        boundServer = server;
    }
    return *gdi;
}

} // namespace

Shape::Shape(const std::string& name) : Widget(name)
{
    AddProperty("ShapeStyle", &m_propShapeStyle);
    AddProperty("PenWidth", &m_propPenWidth);
    AddProperty("PenColor", &m_propPenColor);
    AddProperty("FillColor", &m_propFillColor);
}

Shape::~Shape() = default;

void Shape::EndFillProperties()
{
    Widget::EndFillProperties();
    if (m_propShapeStyle.assigned)
        m_shapeStyle = StrEqualNoCase(m_propShapeStyle.value, "ellipse") ? kEllipse : kRectangle;
    if (m_propPenWidth.assigned)
        m_penWidth = ParseFloat(m_propPenWidth.value);
    if (m_propPenColor.assigned)
        SetPenColor(ParseColor(m_propPenColor.value));
    if (m_propFillColor.assigned)
        SetFillColor(ParseColor(m_propFillColor.value));
}

bool Shape::IsKindOf(const std::string& name) const
{
    return name == GetClassStaticName();
}

void Shape::SetPenColor(uint32_t argb)
{
    m_penColor = aColor(argb);
}

void Shape::SetFillColor(uint32_t argb)
{
    m_fillColor = aColor(argb);
}

void Shape::Draw()
{
    aGDI& gdi = ShapeGdi();
    const float x = float(GetAbsoluteX());
    const float y = float(GetAbsoluteY());
    const float w = float(m_area.width);
    const float h = float(m_area.height);
    const float p = m_penWidth;
    const bool ellipse = m_shapeStyle == kEllipse;

    if (m_fillColor.Alpha() != 0) {
        gdi.color = m_fillColor.argb;
        if (ellipse)
            gdi.drawEllipse(x + 0.5f * w, y + 0.5f * h, 0.5f * w - p, 0.5f * h - p, true);
        else
            gdi.drawRect(x + p, y + p, w - 2.f * p, h - 2.f * p, true);
    }

    gdi.color = m_penColor.argb;
    if (ellipse) {
        gdi.drawRing(x + 0.5f * w, y + 0.5f * h, 0.5f * w - p, 0.5f * h - p, x + 0.5f * w,
            y + 0.5f * h, 0.5f * w, 0.5f * h);
        return;
    }
    gdi.drawRect(x, y, p, h, true);
    gdi.drawRect(x, y, w, p, true);
    gdi.drawRect(x + w - p, y, p, h, true);
    gdi.drawRect(x, y + h - p, w, p, true);
}

} // namespace GUI
