/*
 * Turns a credits script into a list of timed blocks and plays them. Load fills the fonts,
 * variables, trajectories and styles first, then feeds each line of [Main] to AddCommand, which
 * changes the attributes, settings and trajectory in force or adds an element to the block being
 * filled. CloseBlock freezes that state into a stored block, so a block's index is the order in
 * which it was closed. Labels and start links are such indices and are checked once all blocks
 * exist. During play, Update passes the time to the blocks and uses the flags they answer to
 * decide when StartBlock starts the next ones.
 */
#include "App/UCServer.h"

#include "gfx/a_font.h"
#include "gfx/a_graphserver.h"
#include "kernel/a_application.h"
#include "kernel/a_locale.h"
#include "util/a_log.h"

#include <cstdlib>

namespace {

// The keywords of [Main].
enum Command : int {
    // Scripts use the names, so these numbers matter only inside this file. A new command needs an
    // entry in CommandOf and a case in AddCommand, and its number must not be negative, because a
    // negative command means an attribute or a trajectory parameter.
    kImage = 0,
    kText = 1,
    kFloatText = 2,
    kStyle = 3,
    kTrajectory = 4,
    kBlockVert = 5,
    kBlockHor = 6,
    kBlockEnd = 7,
    kLabel = 8,
    kStartFromLabel = 9,
    kStartTime = 10,
    kAlignH = 11,
    kAlignV = 12,
    kInterval = 13,
    kIntervalAsPix = 14,
    kBlendMode = 15,
};

// The command of a key, or -1.
int CommandOf(const std::string& key)
{
    static const std::map<std::string, int> commands = {
        { "Image", kImage },
        { "Text", kText },
        { "FloatText", kFloatText },
        { "Style", kStyle },
        { "Trajectory", kTrajectory },
        { "BlockVert", kBlockVert },
        { "BlockHor", kBlockHor },
        { "BlockEnd", kBlockEnd },
        { "Label", kLabel },
        { "StartFromLabel", kStartFromLabel },
        { "StartTime", kStartTime },
        { "AlignH", kAlignH },
        { "AlignV", kAlignV },
        { "Interval", kInterval },
        { "IntervalAsPix", kIntervalAsPix },
        { "BlendMode", kBlendMode },
    };
    const auto found = commands.find(key);
    return found == commands.end() ? -1 : found->second;
}

int AlignmentOf(const std::string& word)
{
    if (word == "Left")
        return UC::kAlignLeft;
    if (word == "Right")
        return UC::kAlignRight;
    if (word == "Top")
        return UC::kAlignTop;
    if (word == "Bottom")
        return UC::kAlignBottom;
    // Any word not matched above, a misspelt one included, centres.
    return UC::kAlignCentre;
}

// Searches the list directly and leaves the script's current section alone, which the loop in Load
// moves and LoadTrajectory and LoadStyle read from.
const aOptionsFile::Section* FirstSection(const aOptionsFile& script, const char* name)
{
    for (const aOptionsFile::Section& section : script.GetSections())
        if (section.name == name)
            return &section;
    return nullptr;
}

// Null while there is no application; Render then draws without saving the blend mode.
aGraphServer* GraphServer()
{
    const aApplication* app = aApplication::Get();
    return app ? app->GetGraphServer() : nullptr;
}

} // namespace

UCServer::UCServer(const std::string& script, aImageManager* images, UC::Companion* companion)
{
    Load(script, images, companion);
}

UCServer::~UCServer()
{
    // Elements point into the font map: blocks go first.
    m_block.reset();
    m_blocks.clear();
}

void UCServer::Load(const std::string& script, aImageManager* images, UC::Companion* companion)
{
    // The blocks go before the fonts are cleared further down, because their elements hold
    // pointers into the font map.
    m_block.reset();
    m_blocks.clear();
    m_trajectory.reset();
    m_trajectories.clear();
    m_styles.clear();
    m_labels.clear();
    m_variables.clear();
    m_attributes.clear();
    m_applying.clear();
    m_fonts.clear();
    m_settings = UC::BlockSettings();
    m_inBlock = false;
    m_images = images;
    m_companion = companion;

    m_script.Load(script);

    const std::string texts = m_script.GetString("Loc", "File");
    if (aLocaleServer* locale = aLocaleServer::getSingleton())
        locale->Load(texts, std::string());

    // Fonts must be in the map before [Main] runs, since text elements look theirs up and measure
    // themselves as they are loaded.
    if (const aOptionsFile::Section* fonts = FirstSection(m_script, "Fonts"))
        for (const auto& [name, file] : fonts->keys)
            m_fonts[name] = std::make_unique<aFont>(file);

    if (const aOptionsFile::Section* variables = FirstSection(m_script, "Variables"))
        for (const auto& [name, text] : variables->keys)
            m_variables[name] = text;

    // Trajectories and styles are gathered in a pass of their own, so [Main] may name a section
    // that stands below it in the script.
    for (m_script.FirstSection(); !m_script.IsEnd(); m_script.NextSection()) {
        const std::string name = m_script.GetSectionName();
        if (name == "Trajectory")
            LoadTrajectory();
        else if (name == "Style")
            LoadStyle();
    }

    m_trajectory.reset();
    m_inBlock = false;
    m_block = std::make_unique<UC::Block>();
    if (const aOptionsFile::Section* main = FirstSection(m_script, "Main"))
        for (const auto& [key, value] : main->keys)
            AddCommand(key, value);
    // Stores a last block that the script left without a BlockEnd.
    CloseBlock();
    m_block.reset();
    m_trajectory.reset();
    CheckStartLinks();

    Restart();
}

void UCServer::LoadTrajectory()
{
    const std::string className = m_script.GetString("Class");
    std::unique_ptr<UC::TrajectoryBase> trajectory = UC::CreateTrajectory(className);
    if (!trajectory) {
        a_log("UC: trajectory class '%s' unknown, section skipped", className.c_str());
        return;
    }
    trajectory->Load(m_script);
    // The stored object is a pattern: the Trajectory command clones it and never plays it. A later
    // section with the same Name replaces the earlier one.
    m_trajectories[m_script.GetString("Name")] = std::move(trajectory);
}

void UCServer::LoadStyle()
{
    // Being a map, a style keeps one value for a repeated key, the last, and ApplyStyle runs its
    // lines in key order, not in script order.
    std::map<std::string, std::string> style;
    if (const aOptionsFile::Section* section = m_script.GetCurrentSection())
        for (const auto& [key, value] : section->keys)
            if (key != "Name")
                style[key] = value;
    m_styles[m_script.GetString("Name")] = std::move(style);
}

void UCServer::AddCommand(const std::string& key, const std::string& rawValue)
{
    // Only a whole value is replaced, and only once: if variable A holds the text B and B is a
    // variable too, the value A becomes B and stays so.
    const auto variable = m_variables.find(rawValue);
    const std::string& value = variable == m_variables.end() ? rawValue : variable->second;

    const int command = CommandOf(key);
    if (command < 0) {
        // The part before the first dot only marks the key as a parameter and is not compared with
        // anything: "abc.Speed" passes "Speed" on. The value changes the private copy, so the next
        // Trajectory command starts again from the section's own values.
        const size_t dot = key.find('.');
        if (dot == std::string::npos)
            m_attributes[key] = value;
        else if (m_trajectory)
            m_trajectory->LoadParams(key.substr(dot + 1), value);
        else
            a_log("UC: no trajectory for '%s', skipped", key.c_str());
        return;
    }

    switch (command) {
    case kImage:
    case kText:
    case kFloatText:
        AddElement(command, value);
        break;
    case kStyle:
        ApplyStyle(value);
        break;
    case kTrajectory: {
        // Dropped before the search, so an unknown name leaves no trajectory in force instead of
        // the previous one, and blocks closed after it are skipped.
        m_trajectory.reset();
        const auto found = m_trajectories.find(value);
        if (found != m_trajectories.end())
            m_trajectory = found->second->Clone();
        else
            a_log("UC: trajectory '%s' not found!", value.c_str());
        break;
    }
    case kBlockVert:
    case kBlockHor:
        // The pending block must be stored before the direction changes, as CloseBlock reads the
        // settings at that moment. For the same reason a StartTime or AlignH given between two
        // elements holds for their whole block.
        CloseBlock();
        m_inBlock = true;
        m_settings.horizontal = command == kBlockHor;
        break;
    case kBlockEnd:
        CloseBlock();
        m_inBlock = false;
        break;
    case kLabel:
        // The index the next stored block will get: with three blocks stored the label means block
        // 3, whether that one is being filled or not yet begun. Repeating a label moves it.
        m_labels[value] = static_cast<int>(m_blocks.size());
        break;
    case kStartFromLabel:
        StartFromLabel(value);
        break;
    case kStartTime:
        m_settings.startTime = static_cast<float>(std::atof(value.c_str()));
        break;
    case kAlignH:
        m_settings.alignH = AlignmentOf(value);
        break;
    case kAlignV:
        m_settings.alignV = AlignmentOf(value);
        break;
    case kInterval:
        m_settings.interval = static_cast<float>(std::atof(value.c_str()));
        break;
    case kIntervalAsPix:
        m_settings.intervalAsPix = StrToIntSat(value.c_str()) != 0;
        break;
    case kBlendMode:
        m_settings.blendMode = StrToIntSat(value.c_str());
        break;
    default:
        break;
    }
}

void UCServer::AddElement(int command, const std::string& value)
{
    std::unique_ptr<UC::ElementBase> element;
    if (command == kImage)
        element = std::make_unique<UC::ElementImage>(m_images);
    else if (command == kText)
        element = std::make_unique<UC::ElementText>(m_fonts);
    else
        element = std::make_unique<UC::ElementFloatText>(m_fonts);
    // The element reads the attributes as they stand now, so those that should affect it must come
    // earlier in the script.
    element->Load(value, m_attributes);
    if (!m_block)
        m_block = std::make_unique<UC::Block>();
    m_block->AddElement(std::move(element));
    // Outside BlockVert or BlockHor each element forms a block of its own.
    if (!m_inBlock)
        CloseBlock();
}

void UCServer::ApplyStyle(const std::string& name)
{
    const auto style = m_styles.find(name);
    if (style == m_styles.end()) {
        a_log("UC: style '%s' not found!", name.c_str());
        return;
    }
    // A style that names itself, directly or through others, would apply itself for ever.
    if (!m_applying.insert(name).second) {
        a_log("UC: style '%s' applies itself, not applied again", name.c_str());
        return;
    }
    // Each line goes through AddCommand, so a style may hold variables, elements and other styles.
    // The name is removed from the set afterwards, which lets the same style be applied again
    // later.
    for (const auto& [key, value] : style->second)
        AddCommand(key, value);
    m_applying.erase(name);
}

void UCServer::StartFromLabel(const std::string& name)
{
    const auto label = m_labels.find(name);
    if (label == m_labels.end()) {
        a_log("UC: label '%s' not found!", name.c_str());
        return;
    }
    // The label may name a block still being filled: there is no stored block to link yet.
    if (label->second < 0 || size_t(label->second) >= m_blocks.size()) {
        a_log("UC: label '%s' names no stored block yet, ignored", name.c_str());
        return;
    }
    // The link goes from the labelled block to the next one to be stored: with the label at 2 and
    // five blocks stored, block 2 will also start block 5.
    m_blocks[size_t(label->second)]->SetStartLink(static_cast<int>(m_blocks.size()));
}

void UCServer::CloseBlock()
{
    // An empty block takes no index, so a BlockVert followed at once by BlockEnd leaves labels and
    // links unmoved.
    if (!m_block || m_block->IsEmpty())
        return;
    if (!m_trajectory) {
        a_log(
            "UC: a block of %zu element(s) has no trajectory, skipped", m_block->GetElementCount());
    } else {
        m_block->SetSettings(m_settings);
        // Each block gets its own clone, since timers and positions live in the trajectory; the
        // copy in force stays for the blocks that follow.
        m_block->SetTrajectory(m_trajectory->Clone());
        m_blocks.push_back(std::move(m_block));
    }
    m_block = std::make_unique<UC::Block>();
    // The other settings stay in force for later blocks; a link belongs to one block only.
    m_settings.startLink = -1;
}

void UCServer::CheckStartLinks()
{
    const int count = static_cast<int>(m_blocks.size());
    for (int i = 0; i < count; ++i) {
        const int link = m_blocks[size_t(i)]->GetSettings().startLink;
        // A block skipped for want of a trajectory can leave a link past the end: with four blocks
        // stored, a link to 4 is dropped. StartBlock relies on this check for its indexing and for
        // coming to an end.
        if (link != -1 && (link <= i || link >= count)) {
            a_log("UC: block %d starts with block %d, which does not follow it; link ignored", i,
                link);
            m_blocks[size_t(i)]->SetStartLink(-1);
        }
    }
}

void UCServer::StartBlock(int index)
{
    const int last = static_cast<int>(m_blocks.size()) - 1;
    // Also covers credits without blocks, where Restart asks for block 0 and last is -1.
    if (index < 0 || index > last)
        return;
    // The runs being walked, the innermost last: a linked block's run is walked before the run
    // that links it goes on. Links only point forward (CheckStartLinks), so this ends; a stack of
    // our own keeps a script of many linked blocks from exhausting the call stack.
    struct Run {
        int block;
        bool started;
    };
    std::vector<Run> runs { { index, false } };
    while (!runs.empty()) {
        const int current = runs.back().block;
        const UC::BlockSettings& settings = m_blocks[size_t(current)]->GetSettings();
        // A run comes back here with started set once its linked run is done; it must not start
        // its block a second time, only go on to the next.
        if (!runs.back().started) {
            runs.back().started = true;
            m_blocks[size_t(current)]->Start();
            if (settings.startLink != -1) {
                runs.push_back({ settings.startLink, false });
                continue;
            }
        }
        // A run ends at a block with a delay, at the last block, or before a block with a negative
        // start time. With start times 0, 0, 2, 0, -1 the call for block 0 starts 0, 1 and 2;
        // Update starts 3 when the delay of 2 is over, and 4 when 3 lets the next one start. The
        // test for the last block must precede the look at the next.
        if (settings.startTime > 0.f || current == last
            || !(m_blocks[size_t(current) + 1]->GetSettings().startTime >= 0.f)) {
            runs.pop_back();
            continue;
        }
        // Replaces the entry instead of adding one, so the stack grows with nested links and not
        // with the length of a run.
        runs.back() = { current + 1, false };
    }
}

void UCServer::Restart()
{
    // All blocks are cleared before the first starts, so a replay begun midway keeps none of them
    // active.
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block)
        (*block)->Clear();
    StartBlock(0);
    if (m_companion)
        m_companion->Reset();
}

bool UCServer::Update(float dt)
{
    if (m_companion)
        m_companion->Update(dt);
    // Stays true when there are no blocks.
    bool done = true;
    const size_t count = m_blocks.size();
    for (size_t i = 0; i < count; ++i) {
        const int flags = m_blocks[i]->Update(dt);
        const bool hasNext = i + 1 < count;
        // A negative start time makes a block wait for this flag; with 0 or more, the end of its
        // predecessor's delay is enough.
        if ((flags & UC::kBlockNextMayStart) && hasNext)
            StartBlock(static_cast<int>(i) + 1);
        else if ((flags & UC::kBlockDelayOver) && hasNext
            && m_blocks[i + 1]->GetSettings().startTime >= 0.f)
            StartBlock(static_cast<int>(i) + 1);
        // Blocks started in this pass have higher indices and are still to be updated in it, so
        // their flags count before the answer is given.
        done = done && flags == UC::kBlockInactive;
    }
    return done;
}

void UCServer::Render()
{
    if (m_companion)
        m_companion->Render();
    aGraphServer* graph = GraphServer();
    // Read after the companion has drawn, so a blend mode it leaves behind is the one put back.
    const uint32_t blend = graph ? graph->getBlendMode() : 0;
    for (const auto& block : m_blocks)
        block->Render();
    if (graph)
        graph->setBlendMode(blend);
}
