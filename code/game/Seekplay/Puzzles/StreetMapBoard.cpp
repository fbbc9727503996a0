/*
 * Runs a street map on which a ruler slides to a chosen street, a pen strokes it out behind it,
 * and the board is judged by the streets still clean. FindStreetAt or MarkStreet names the street,
 * StartMarking lays both paths, and Update then moves the ruler first and the pen after it until
 * the pen's arrival marks the street. Two flags give a street its state: clean, marked, or
 * neither, which means a marking under way or a stroke on its partner. m_streets is the working
 * copy that Reset builds from the definitions, so Reset comes before clicks, judging and reading a
 * record. A record is read and checked whole by ReadRecord before Apply changes the board.
 */
#include "Seekplay/Puzzles/StreetMapBoard.h"

#include "Seekplay/Rooms/OptionalParts.h"
#include "Seekplay/Rooms/RecordFields.h"
#include "gfx/a_image.h"
#include "sound/a_soundbase.h"
#include "util/a_bytestream.h"
#include "util/a_random.h"
#include "util/a_string.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numeric>
#include <set>
#include <utility>

namespace {

float WidthOf(const aImage* image)
{
    return image ? static_cast<float>(image->getWidth()) : 0.f;
}

float HeightOf(const aImage* image)
{
    return image ? static_cast<float>(image->getHeight()) : 0.f;
}

float BoardDistance(const aVector2& a, const aVector2& b)
{
    return std::hypot(b.x - a.x, b.y - a.y);
}

// Where the walker of a curve stands.
aVector2 PositionOf(const aCurve& curve)
{
    aVector2 at;
    curve.getPosition(at.x, at.y);
    return at;
}

// A two-point path with its walker on the first point.
void StartPath(aCurve& curve, const aVector2& from, const aVector2& to)
{
    // The same curve serves one marking after another, so the points of the last path go first;
    // the new two would otherwise follow on from them.
    curve.clear();
    curve.addPoint(from.x, from.y);
    curve.addPoint(to.x, to.y);
    curve.start();
    curve.update(0.f);
}

// Writes x before y in the order given and no count, so each list here must match the list handed
// to ReadPoints point for point.
void SavePoints(aByteWriter& out, std::initializer_list<aVector2> points)
{
    for (const aVector2& point : points) {
        out.writeF32(point.x);
        out.writeF32(point.y);
    }
}

bool ReadPoints(aByteReader& in, std::initializer_list<aVector2*> points)
{
    bool ok = true;
    // The old value of ok stands last, so the next points are still read after a failure, yet a
    // failure once noted is never lost.
    for (aVector2* point : points)
        ok = record_fields::ReadFloat(in, point->x) && record_fields::ReadFloat(in, point->y) && ok;
    return ok;
}

// A sound-state block as it stands in the record, kept to be applied with the record.
bool ReadSoundBlock(aByteReader& in, std::vector<uint8_t>& block)
{
    // Loading with no sound serves only to step the reader over the block: the distance it moved
    // is the block's length. From position 40 to 52, for instance, 12 bytes are kept.
    const uint8_t* start = in.cursor();
    const size_t at = in.position();
    if (!LoadSoundState(in, nullptr))
        return false;
    block.assign(start, start + (in.position() - at));
    return true;
}

// Loads the kept bytes a second time, now into the real sound. The result is not looked at because
// ReadSoundBlock has already parsed the same bytes.
void ApplySoundBlock(const std::vector<uint8_t>& block, aSoundBase* sound)
{
    aByteReader in(block.data(), block.size());
    LoadSoundState(in, sound);
}

} // namespace

// ---- Set-up and placing -------------------------------------------------------------------------

void CStreetMapBoard::SetTargetStreets(const std::string& text)
{
    m_targets.clear();
    StrSplit(text, m_targets, ", ");
}

// Builds the playing streets afresh from the definitions, which stay unshifted, so repeated calls
// do not add their offsets up: a point defined at x 100 lands on 120 each time dx is 20. The
// targets are kept. The pen and the ruler keep their old values, which StartMarking lays anew;
// only their moving flags are cleared here.
void CStreetMapBoard::Reset(float dx, float dy)
{
    const aVector2 offset(dx, dy);
    m_streets.clear();
    for (const auto& [name, definition] : m_definitions) {
        SStreet street = definition;
        street.lineFrom = street.lineFrom + offset;
        street.lineTo = street.lineTo + offset;
        street.pathFrom = street.pathFrom + offset;
        street.pathTo = street.pathTo + offset;
        street.clean = true;
        street.marked = false;
        m_streets.emplace(name, std::move(street));
    }
    m_pickDistance = kPlacedPickDistance;
    m_currentStreet.clear();
    m_eraseStreet.clear();
    StopSound(m_paintSound);
    StopSound(m_rulerSound);
    StopSound(m_crossSound);
    m_penMoving = false;
    m_rulerMoving = false;
}

// Looks the name up as a key only, so a street that m_equal holds merely as a value has no partner
// when asked from its own side. Null means no partner.
const std::string* CStreetMapBoard::PartnerOf(const std::string& name) const
{
    const auto found = m_equal.find(name);
    return found == m_equal.end() ? nullptr : &found->second;
}

// Tells whether a street that is neither clean nor marked carries ink because its partner is
// marked. While a marking is still under way neither of the two is marked, so the answer is false
// until the pen arrives.
bool CStreetMapBoard::InkedByPartner(const std::string& name, const SStreet& street) const
{
    if (street.clean || street.marked)
        return false;
    const std::string* partner = PartnerOf(name);
    const auto other = partner ? m_streets.find(*partner) : m_streets.end();
    return other != m_streets.end() && other->second.marked;
}

bool CStreetMapBoard::IsTarget(const std::string& name) const
{
    return std::find(m_targets.begin(), m_targets.end(), name) != m_targets.end();
}

// Changes this one street and leaves its partner to the caller. An unknown name is passed over, so
// callers may hand in targets and partners without looking them up first.
void CStreetMapBoard::SetState(const std::string& name, bool clean, bool marked)
{
    const auto found = m_streets.find(name);
    if (found == m_streets.end())
        return;
    found->second.clean = clean;
    found->second.marked = marked;
}

// ---- Clicks and markings ------------------------------------------------------------------------

bool CStreetMapBoard::FindStreetAt(float x, float y, std::string& name)
{
    // The result and the name must be read together. One clean street gives true and its name, one
    // inked street gives false and its name, several streets give true and an empty name, and none
    // gives false and an empty name. A street inked through its partner counts as inked, since
    // only the clean flag is asked.
    name.clear();
    std::vector<const std::string*> clean;
    std::vector<const std::string*> inked;
    for (const auto& [streetName, street] : m_streets) {
        const aVector2 p1 = street.lineFrom;
        const aVector2 d = street.lineTo - p1;
        const float squared = d.x * d.x + d.y * d.y;
        // A street of no length has no inside to click.
        if (!(squared > 0.f))
            continue;
        // How far along the street the click falls, 0 at lineFrom and 1 at lineTo. For a street
        // from (0,0) to (10,0) and a click at (4,3) it is 40 / 100 = 0.4, and the distance below
        // comes to -30 / 10 = -3.
        const float u = ((x - p1.x) * d.x + (y - p1.y) * d.y) / squared;
        // Written as a negated test so that a value that is not a number is turned away too.
        // Clicks level with or beyond either end do not count.
        if (!(u > 0.f && u < 1.f))
            continue;
        // Distance from the endless line through the street, its sign telling the side, hence the
        // absolute value in the test. The check of u above is what keeps it to the street's own
        // length.
        const float distance = ((p1.y - y) * d.x - (p1.x - x) * d.y) / std::sqrt(squared);
        if (!(std::fabs(distance) < m_pickDistance))
            continue;
        (street.clean ? clean : inked).push_back(&streetName);
    }
    if (clean.empty() && inked.empty())
        return false;
    if (clean.size() == 1 && inked.empty()) {
        // The pick stays in m_currentStreet, which is where StartMarking looks for the street to
        // mark.
        m_currentStreet = *clean.front();
        name = m_currentStreet;
        return true;
    }
    if (inked.size() == 1 && clean.empty()) {
        // The stroke is not taken back here: the name waits in m_eraseStreet until the next Update
        // that is not paused.
        m_eraseStreet = *inked.front();
        name = m_eraseStreet;
        return false;
    }
    // Two or more streets lie under the click and none is chosen; m_currentStreet and
    // m_eraseStreet stay as they were.
    if (m_crossSound)
        m_crossSound->Play(false, false);
    return true;
}

// Starts a marking by name, without a click. A false answer leaves the board unchanged: a marking
// is running, an erase is waiting, or the street is not on the board.
bool CStreetMapBoard::MarkStreet(const std::string& name)
{
    if (IsBusy() || HasEraseTarget() || !m_streets.count(name))
        return false;
    m_currentStreet = name;
    StartMarking();
    return true;
}

void CStreetMapBoard::StartMarking()
{
    const auto found = m_streets.find(m_currentStreet);
    if (found == m_streets.end())
        return;
    const SStreet& street = found->second;

    // The pen is laid out completely here but stands still; RulerStep sets it going once the ruler
    // has arrived.
    m_penMoving = false;
    m_pen.angle = street.angle - kPenTurn;
    StartPath(m_pen.path, street.pathFrom, street.pathTo);
    m_pen.strokeOrigin = street.pathFrom;
    m_pen.point = street.pathFrom;
    m_pen.scale = aVector2(1.f, 1.f);
    m_pen.centre = aVector2(0.f, HeightOf(m_markerImage) * 0.5f);
    // The stroke starts with no length, and PenStep stretches it as the pen moves off.
    m_pen.strokeScale = aVector2(1.f, 0.f);
    // PenStep raises step at every call, so it has to go back to the starting speed for each new
    // marking.
    m_pen.step = m_pen.speed;

    m_rulerMoving = true;
    m_ruler.angle = street.angle - kRulerTurn;
    const aVector2 rest(kRulerRestX, kRulerRestY);
    const aVector2 middle(
        (street.pathFrom.x + street.pathTo.x) * 0.5f, (street.pathFrom.y + street.pathTo.y) * 0.5f);
    StartPath(m_ruler.path, rest, middle);
    // The start and the whole length of the way are kept because RulerStep works out the progress,
    // and Render the ruler's opacity, from them.
    m_ruler.start = rest;
    m_ruler.length = BoardDistance(rest, middle);
    m_ruler.progress = 0.f;
    const float rulerWidth = WidthOf(m_linerImage);
    // Set half a picture's width to the left, the same half that m_ruler.centre holds. RulerStep
    // repeats the shift, so the three places must change together.
    m_ruler.point = aVector2(kRulerRestX - rulerWidth * 0.5f, kRulerRestY);
    m_ruler.scale = aVector2(1.f, 1.f);
    m_ruler.centre = aVector2(rulerWidth * 0.5f, 0.f);
    if (m_rulerSound)
        m_rulerSound->Play(false, false);

    // Street and partner go to the state between: no longer clean, so IsSolved stops counting them
    // as open at once, and not yet marked, so Render draws no full stroke before the pen arrives.
    SetState(m_currentStreet, false, false);
    if (const std::string* partner = PartnerOf(m_currentStreet))
        SetState(*partner, false, false);
}

// ---- Frames -------------------------------------------------------------------------------------

bool CStreetMapBoard::Update(float dt, bool paused)
{
    // Comes before the return for a pause, since otherwise the pause would never reach the paint
    // sound.
    if (m_paintSound && m_paintSound->IsPlaying())
        m_paintSound->SetPaused(paused);
    if (paused)
        return false;
    // A waiting erase takes the whole call, and the pen and ruler do not move in it. The partner
    // becomes clean as well, because one stroke inks both.
    if (!m_eraseStreet.empty()) {
        SetState(m_eraseStreet, true, false);
        if (const std::string* partner = PartnerOf(m_eraseStreet))
            SetState(*partner, true, false);
        m_eraseStreet.clear();
        return false;
    }
    // Only one of the two moves in a call. When the ruler arrives RulerStep switches the flags,
    // and the pen takes its first step at the next call.
    if (m_penMoving)
        PenStep(dt);
    else if (m_rulerMoving)
        RulerStep(dt);
    return IsBusy();
}

void CStreetMapBoard::PenStep(float dt)
{
    const int result = m_pen.path.update(dt * m_pen.step);
    // The gain is added once per call and is not scaled by dt. With a speed of 100 and a gain of
    // 5, successive calls would move the pen by 100, 105 and 110 times dt.
    m_pen.step += kPenAcceleration;
    // A path that does not move counts as arrived, so a street whose path has no length still ends
    // its marking. m_currentStreet must hold the same name from StartMarking to here, as it
    // decides which street is marked. The partner needs no change: InkedByPartner now answers true
    // for it.
    if (result == aCurve::kReachedEnd || result == aCurve::kNotMoving) {
        SetState(m_currentStreet, false, true);
        m_currentStreet.clear();
        StopSound(m_paintSound);
        m_penMoving = false;
        return;
    }
    const aVector2 at = PositionOf(m_pen.path);
    // Raised by half the marker's height, the same half that m_pen.centre holds.
    m_pen.point = aVector2(at.x, at.y - HeightOf(m_markerImage) * 0.5f);
    // A stroke picture of no height cannot be stretched to any length.
    const float strokeHeight = HeightOf(m_strokeImage);
    // The stroke picture is stretched lengthwise to reach from its origin to the pen: a picture 20
    // high with the pen 50 away gets a scale of 2.5.
    if (strokeHeight > 0.f)
        m_pen.strokeScale.y = BoardDistance(m_pen.strokeOrigin, at) / strokeHeight;
}

void CStreetMapBoard::RulerStep(float dt)
{
    const int result = m_ruler.path.update(dt * kRulerSpeed);
    const aVector2 at = PositionOf(m_ruler.path);
    if (result == aCurve::kReachedEnd || result == aCurve::kNotMoving) {
        // On arrival the ruler takes the path's last point rather than the walker's position,
        // which serves only when the path has no points.
        const std::vector<aCurvePoint>& line = m_ruler.path.getPolyline();
        m_ruler.point = line.empty() ? at : aVector2(line.back().x, line.back().y);
        m_ruler.progress = 1.f;
        if (m_paintSound)
            m_paintSound->Play(true, false);
        m_rulerMoving = false;
        m_penMoving = true;
    } else {
        m_ruler.point = at;
        // A ruler that has no way to go is there already.
        m_ruler.progress = m_ruler.length > 0.f
            ? std::clamp(BoardDistance(m_ruler.start, at) / m_ruler.length, 0.f, 1.f)
            : 1.f;
    }
    // Both branches have just set the point anew from the path, so this shift is applied once per
    // step and does not add up.
    m_ruler.point.x -= WidthOf(m_linerImage) * 0.5f;
}

// Draws from the bottom up: finished strokes, the ruler, the growing stroke, then the marker.
// roomAlpha bears on the ruler alone; the strokes and the marker have fixed colours.
void CStreetMapBoard::Render(float roomAlpha) const
{
    const float strokeHeight = HeightOf(m_strokeImage);
    if (m_strokeImage && strokeHeight > 0.f) {
        for (const auto& [name, street] : m_streets) {
            if (!street.marked && !InkedByPartner(name, street))
                continue;
            const float scale[2]
                = { 1.f, BoardDistance(street.pathFrom, street.pathTo) / strokeHeight };
            const float centre[2] = { 0.f, 0.f };
            m_strokeImage->draw(
                street.pathFrom.x, street.pathFrom.y, kStrokeColor, scale, street.angle, centre);
        }
    }
    // The ruler shows from the start of a marking until the pen arrives, when PenStep clears the
    // name and the finished stroke above takes over from the growing one.
    const auto current = m_streets.find(m_currentStreet);
    if (current == m_streets.end() || current->second.marked)
        return;
    if (m_linerImage) {
        // Progress becomes a whole alpha step before the room's own alpha is applied: progress 0.5
        // gives 127, and with a roomAlpha of 0.5 that becomes 63. The clamp keeps the value within
        // one byte for the shift into the colour.
        const float shown = std::trunc(m_ruler.progress * 255.f) * roomAlpha;
        const auto alpha = static_cast<uint32_t>(std::clamp(std::trunc(shown), 0.f, 255.f));
        const float scale[2] = { m_ruler.scale.x, m_ruler.scale.y };
        const float centre[2] = { m_ruler.centre.x, m_ruler.centre.y };
        m_linerImage->draw(m_ruler.point.x, m_ruler.point.y, (alpha << 24) | 0x00FFFFFFu, scale,
            m_ruler.angle, centre);
    }
    if (!m_penMoving)
        return;
    if (m_strokeImage) {
        const float scale[2] = { m_pen.strokeScale.x, m_pen.strokeScale.y };
        const float centre[2] = { m_pen.strokeCentre.x, m_pen.strokeCentre.y };
        m_strokeImage->draw(m_pen.strokeOrigin.x, m_pen.strokeOrigin.y, kStrokeColor, scale,
            current->second.angle, centre);
    }
    if (m_markerImage) {
        const float scale[2] = { m_pen.scale.x, m_pen.scale.y };
        const float centre[2] = { m_pen.centre.x, m_pen.centre.y };
        m_markerImage->draw(m_pen.point.x, m_pen.point.y, 0xFFFFFFFFu, scale, m_pen.angle, centre);
    }
}

// ---- Judging ------------------------------------------------------------------------------------

bool CStreetMapBoard::IsSolved()
{
    // The lists are compared as joined texts, so order matters. The targets are sorted in place,
    // which is why the method is not const, while the open streets come in the order m_streets is
    // walked.
    std::sort(m_targets.begin(), m_targets.end());
    std::vector<std::string> open;
    // A street in the state between is not open, so a street inked through its partner counts as
    // crossed out.
    for (const auto& [name, street] : m_streets)
        if (street.clean && !street.marked)
            open.push_back(name);
    return StrJoin(open, ", ") == StrJoin(m_targets, ", ");
}

bool CStreetMapBoard::HasMarkedTarget() const
{
    const auto marked = [this](const std::string& name) {
        const auto found = m_streets.find(name);
        return found != m_streets.end() && found->second.marked;
    };
    // A mark on a target's partner counts too, since that stroke inks the target as well.
    for (const std::string& target : m_targets) {
        if (marked(target))
            return true;
        if (const std::string* partner = PartnerOf(target); partner && marked(*partner))
            return true;
    }
    return false;
}

// Counts a pair as one street. If A and B are each other's partner and both unmarked, A adds 1 and
// notes B, which is then skipped; if either is marked, the pair adds nothing. Targets are counted
// like any other street.
uint16_t CStreetMapBoard::CountUnmarked() const
{
    size_t count = 0;
    std::set<std::string> countedPartners;
    for (const auto& [name, street] : m_streets) {
        if (street.marked || countedPartners.count(name))
            continue;
        const std::string* partner = PartnerOf(name);
        if (!partner) {
            ++count;
            continue;
        }
        const auto other = m_streets.find(*partner);
        if (other == m_streets.end() || !other->second.marked)
            ++count;
        countedPartners.insert(*partner);
    }
    return static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF));
}

// Picks at random a street that can still be crossed out: not marked, not a target and not inked
// through its partner. An empty string means none is left.
std::string CStreetMapBoard::GetHintStreet() const
{
    std::vector<const std::string*> candidates;
    for (const auto& [name, street] : m_streets) {
        if (street.marked || IsTarget(name))
            continue;
        if (const std::string* partner = PartnerOf(name)) {
            const auto other = m_streets.find(*partner);
            if (other != m_streets.end() && other->second.marked)
                continue;
        }
        candidates.push_back(&name);
    }
    if (candidates.empty())
        return std::string();
    return *candidates[static_cast<size_t>(a_rand()) % candidates.size()];
}

std::string CStreetMapBoard::GetRandomStreetText(const std::string& name) const
{
    const auto found = m_streets.find(name);
    // A street with nothing to say of it draws nothing.
    if (found == m_streets.end() || found->second.hints.empty())
        return std::string();
    const std::vector<std::string>& hints = found->second.hints;
    return hints[static_cast<size_t>(a_rand()) % hints.size()];
}

// ---- Taking strokes back ------------------------------------------------------------------------

void CStreetMapBoard::ResetMarks(int32_t count, bool pairs)
{
    // With -1 every street becomes clean, targets or not. Any other count takes back the strokes
    // on targets first and then up to that many others, or that many crossing pairs when pairs is
    // set.
    if (count == -1) {
        for (auto& [name, street] : m_streets) {
            street.clean = true;
            street.marked = false;
        }
        return;
    }
    // Done before the count is looked at, so a count of 0 still clears the targets.
    for (const std::string& target : m_targets)
        SetState(target, true, false);
    std::vector<const std::string*> crossed;
    for (const auto& [name, street] : m_streets)
        if (street.marked && !IsTarget(name))
            crossed.push_back(&name);
    // A shuffled list of indices into crossed. Each place k swaps with one of the places 0 to k,
    // so any order can come out. The name pointers stay good because SetState changes flags and
    // never adds or removes a street.
    std::vector<size_t> order(crossed.size());
    std::iota(order.begin(), order.end(), size_t(0));
    for (size_t k = 1; k < order.size(); ++k)
        std::swap(order[k], order[static_cast<size_t>(a_rand()) % (k + 1)]);
    // Also catches negative counts other than -1, which would turn into huge numbers in the cast
    // below.
    if (count <= 0)
        return;

    if (!pairs) {
        const size_t n = std::min(order.size(), static_cast<size_t>(count));
        for (size_t i = 0; i < n; ++i)
            SetState(*crossed[order[i]], true, false);
        return;
    }
    for (int32_t pass = 0; pass < count; ++pass) {
        // One street alone has nothing to cross.
        if (order.size() < 2)
            return;
        const SStreet& first = m_streets.at(*crossed[order[0]]);
        // Zero stands for no partner found, as place 0 is the first street itself and the search
        // begins at 1.
        size_t partner = 0;
        for (size_t j = 1; j < order.size() && partner == 0; ++j) {
            const SStreet& other = m_streets.at(*crossed[order[j]]);
            if (SegmentsIntersect(first.lineFrom, first.lineTo, other.lineFrom, other.lineTo))
                partner = j;
        }
        // The list is as it was: every later pass would test the same street again.
        if (partner == 0)
            return;
        SetState(*crossed[order[0]], true, false);
        SetState(*crossed[order[partner]], true, false);
        // The later place goes first, because removing the front would move it. From [4, 2, 7]
        // with partner 2, the 7 goes and then the 4, leaving [2].
        order.erase(order.begin() + static_cast<std::ptrdiff_t>(partner));
        order.erase(order.begin());
    }
}

void CStreetMapBoard::Solve()
{
    // Starts from an all-clean board, so the streets the loop below skips as part of the route are
    // left clean.
    ResetMarks(-1, false);
    // A stroke under way would cross out whatever street it is on when it arrives.
    m_currentStreet.clear();
    m_eraseStreet.clear();
    m_penMoving = false;
    m_rulerMoving = false;
    StopSound(m_paintSound);

    // The route is the targets and their partners; a mark on such a partner would ink the target
    // too.
    std::set<std::string> route(m_targets.begin(), m_targets.end());
    for (const std::string& target : m_targets)
        if (const std::string* partner = PartnerOf(target))
            route.insert(*partner);
    // A pair gets one mark, as when the pen draws it: the street met first is marked, its partner
    // goes to the state between and is skipped when its own turn comes.
    std::set<std::string> inkedPartners;
    for (auto& [name, street] : m_streets) {
        if (route.count(name) || inkedPartners.count(name))
            continue;
        street.clean = false;
        street.marked = true;
        if (const std::string* partner = PartnerOf(name)) {
            SetState(*partner, false, false);
            inkedPartners.insert(*partner);
        }
    }
}

bool CStreetMapBoard::SegmentsIntersect(
    const aVector2& a1, const aVector2& a2, const aVector2& b1, const aVector2& b2)
{
    // Which side of the line from o through a the point p lies on.
    const auto side = [](const aVector2& o, const aVector2& a, const aVector2& p) {
        // For the segments (0,0)-(4,4) and (0,4)-(4,0) the first two sides are -16 and 16 and the
        // other two 16 and -16, so both products are negative and they cross. Segments that only
        // touch, share an end or lie on one line give a zero and do not count.
        return (a.x - o.x) * (p.y - o.y) - (a.y - o.y) * (p.x - o.x);
    };
    return side(b1, b2, a1) * side(b1, b2, a2) < 0.f && side(a1, a2, b1) * side(a1, a2, b2) < 0.f;
}

// ---- Record -------------------------------------------------------------------------------------

void CStreetMapBoard::Save(aByteWriter& out) const
{
    // The order of the writes is the format, and ReadRecord takes the fields in the same order,
    // with marked before clean.
    out.writeU32(static_cast<uint32_t>(m_streets.size()));
    for (const auto& [name, street] : m_streets) {
        out.writeString(name);
        out.writeU8(street.marked ? 1 : 0);
        out.writeU8(street.clean ? 1 : 0);
    }
    SaveSoundState(m_paintSound, out);
    out.writeF32(m_pen.angle);
    record_fields::SaveCurve(out, m_pen.path);
    SavePoints(out,
        { m_pen.strokeOrigin, m_pen.point, m_pen.scale, m_pen.centre, m_pen.strokeScale,
            m_pen.strokeCentre });
    out.writeF32(m_pen.speed);
    out.writeF32(m_pen.step);

    SaveSoundState(m_rulerSound, out);
    out.writeF32(m_ruler.angle);
    record_fields::SaveCurve(out, m_ruler.path);
    SavePoints(out, { m_ruler.start, m_ruler.point, m_ruler.scale, m_ruler.centre });
    out.writeF32(m_ruler.length);
    out.writeF32(m_ruler.progress);

    SaveSoundState(m_crossSound, out);
    out.writeF32(m_pickDistance);
    out.writeString(m_currentStreet);
    out.writeString(m_eraseStreet);
    out.writeU8(m_penMoving ? 1 : 0);
    out.writeU8(m_rulerMoving ? 1 : 0);
}

// Fills the record only and leaves the board alone, so a refused one changes nothing but the
// reader, which is left failed. The names are checked against m_streets, which must therefore be
// filled already.
bool CStreetMapBoard::ReadRecord(aByteReader& in, Record& record) const
{
    using record_fields::ReadFloat;
    // A street takes at least its name's zero byte and its two flags.
    const uint32_t count = in.readU32();
    // The count is checked before it sizes the list: with 10 bytes left, at most 3 streets are
    // accepted. Fewer streets than the board has are allowed, and those not named keep their state
    // in Apply.
    if (in.failed() || count > m_streets.size() || count > in.remaining() / 3) {
        in.fail();
        return false;
    }
    std::set<std::string> seen;
    record.streets.resize(count);
    for (Record::Flags& flags : record.streets) {
        flags.name = in.readString();
        // Refuses an unknown street, one named twice and one both clean and marked. Neither flag
        // set is a proper state and passes.
        if (!in.readFlag(flags.marked) || !in.readFlag(flags.clean)
            || !m_streets.count(flags.name) || !seen.insert(flags.name).second
            || (flags.marked && flags.clean)) {
            in.fail();
            return false;
        }
    }
    Pen& pen = record.pen;
    // The chain stops at the first part that fails, so nothing after it is read from a wrong
    // place.
    bool ok = ReadSoundBlock(in, record.paintSound) && ReadFloat(in, pen.angle)
        && record_fields::ReadCurve(in, pen.path)
        && ReadPoints(in,
            { &pen.strokeOrigin, &pen.point, &pen.scale, &pen.centre, &pen.strokeScale,
                &pen.strokeCentre })
        && ReadFloat(in, pen.speed) && ReadFloat(in, pen.step);
    Ruler& ruler = record.ruler;
    ok = ok && ReadSoundBlock(in, record.rulerSound) && ReadFloat(in, ruler.angle)
        && record_fields::ReadCurve(in, ruler.path)
        && ReadPoints(in, { &ruler.start, &ruler.point, &ruler.scale, &ruler.centre })
        && ReadFloat(in, ruler.length) && ReadFloat(in, ruler.progress);
    ok = ok && ReadSoundBlock(in, record.crossSound) && ReadFloat(in, record.pickDistance);
    if (!ok) {
        in.fail();
        return false;
    }
    record.currentStreet = in.readString();
    record.eraseStreet = in.readString();
    ok = in.readFlag(record.penMoving) && in.readFlag(record.rulerMoving);

    // An empty name is valid and means that no street is being marked or waits to be erased.
    const auto known
        = [this](const std::string& name) { return name.empty() || m_streets.count(name) != 0; };
    // A pen slower than nothing would never arrive; a marking runs one street at a time.
    const bool moving = record.penMoving || record.rulerMoving;
    // These are the rules the frame code counts on: progress from 0 to 1 for the ruler's alpha,
    // never pen and ruler moving together, and a current street for PenStep to mark whenever one
    // of them moves.
    if (!ok || in.failed() || pen.speed < 0.f || pen.step < 0.f || ruler.length < 0.f
        || ruler.progress < 0.f || ruler.progress > 1.f || record.pickDistance < 0.f
        || !known(record.currentStreet) || !known(record.eraseStreet)
        || (record.penMoving && record.rulerMoving) || (moving && record.currentStreet.empty())) {
        in.fail();
        return false;
    }
    return true;
}

// Expects a record that ReadRecord has accepted on this board and checks nothing again. Pen and
// ruler are replaced whole, paths included, so a marking goes on from where it was saved.
void CStreetMapBoard::Apply(Record&& record)
{
    for (const Record::Flags& flags : record.streets)
        SetState(flags.name, flags.clean, flags.marked);
    ApplySoundBlock(record.paintSound, m_paintSound);
    ApplySoundBlock(record.rulerSound, m_rulerSound);
    ApplySoundBlock(record.crossSound, m_crossSound);
    m_pen = std::move(record.pen);
    m_ruler = std::move(record.ruler);
    m_pickDistance = record.pickDistance;
    m_currentStreet = std::move(record.currentStreet);
    m_eraseStreet = std::move(record.eraseStreet);
    m_penMoving = record.penMoving;
    m_rulerMoving = record.rulerMoving;
}
