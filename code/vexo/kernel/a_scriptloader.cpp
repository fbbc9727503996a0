#include "kernel/a_scriptloader.h"

#include <algorithm>
#include <string_view>

#include "kernel/a_file.h"
#include "kernel/a_includestack.h"
#include "kernel/a_stringlist.h"
#include "util/a_log.h"

namespace {

constexpr const char* kBlanks = " \t";

// A quoted token runs to the next double quote, excluding both; the next token is searched from
// that closing quote, so it opens the next quoted token at once. Without a closing quote the
// rest of the line yields no more tokens.
std::vector<std::string> tokenize(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t pos = line.find_first_not_of(kBlanks);
    while (pos != std::string::npos) {
        size_t end = 0;
        if (line[pos] == '"') {
            end = line.find('"', pos + 1);
            if (end == std::string::npos)
                break;
            tokens.push_back(line.substr(pos + 1, end - pos - 1));
        } else {
            end = std::min(line.find_first_of(kBlanks, pos), line.size());
            tokens.push_back(line.substr(pos, end - pos));
        }
        pos = line.find_first_not_of(kBlanks, end);
    }
    return tokens;
}

// The text between the first double quote at or after `from` and the last one of the line; false
// when there are not two such quotes.
bool quotedTail(std::string_view line, size_t from, std::string& out)
{
    const size_t open = line.find('"', from);
    const size_t close = line.rfind('"');
    if (open == std::string_view::npos || close == open)
        return false;
    out.assign(line.substr(open + 1, close - open - 1));
    return true;
}

} // namespace

void aScriptLoader::OnBegin(const std::string&) { }

int aScriptLoader::OnEnd(const std::string&)
{
    return 0;
}

int aScriptLoader::Load(const std::string& path)
{
    OnBegin(path);
    m_pending.clear();
    m_tokens.clear();
    m_sections.clear();
    m_macros.clear();
    m_errors = 0;
    m_firstError.clear();
    aIncludeStack includes;
    includes.Enter(path);
    Parse(path, includes);
    if (!m_pending.empty() && m_sections.empty())
        NoteError(m_pendingFile, m_pendingLine, "a line outside any section");
    const int result = OnEnd(path);
    return result == 0 && m_errors > 0 ? kLoadErrors : result;
}

void aScriptLoader::NoteError(const std::string& path, int line, const char* what)
{
    // The file as the user finds it on disk, not by its assign.
    const std::string real = file_mangle(path);
    if (line > 0)
        a_log("Error in script \"%s\", line %i: %s", real.c_str(), line, what);
    else
        a_log("Error in script \"%s\": %s", real.c_str(), what);
    if (m_errors++ == 0)
        m_firstError = "\"" + real + "\"" + (line > 0 ? ", line " + std::to_string(line) : "");
}

void aScriptLoader::Parse(const std::string& path, aIncludeStack& includes)
{
    if (!file_canOpen(path)) {
        NoteError(path, 0, "the file cannot be opened");
        return;
    }
    const aStringList lines(path);
    // The reader's place is kept per file: an include returns to the line after it.
    const std::string outerFile = m_file;
    const int outerLine = m_line;
    const size_t depth = m_sections.size();
    m_file = path;
    m_line = 0;
    for (const std::string& line : lines.GetLines()) {
        ++m_line;
        if (!ParseLine(line, includes))
            NoteError(path, m_line, "not understood");
    }
    // Whatever the file left open never reaches its reader (a layout loses its last widgets,
    // or the next file's sections land inside them): the file is named, or the loss would go
    // unexplained.
    if (m_sections.size() > depth)
        NoteError(path, m_line,
            (std::to_string(m_sections.size() - depth) + " section(s) not closed at the end of the file")
                .c_str());
    m_file = outerFile;
    m_line = outerLine;
}

std::string aScriptLoader::ExpandMacros(const std::string& line, bool& tooLong) const
{
    tooLong = false;
    std::string out;
    size_t pos = 0; // copied up to here
    size_t scan = 0;
    while (true) {
        const size_t open = line.find('$', scan);
        const size_t close = open == std::string::npos ? open : line.find('$', open + 1);
        if (close == std::string::npos)
            break;
        const auto macro = m_macros.find(line.substr(open + 1, close - open - 1));
        if (macro == m_macros.end()) {
            // The closing '$' may open the next name.
            scan = open + 1;
            continue;
        }
        if (out.size() + (open - pos) + macro->second.size() + (line.size() - close - 1)
            > kMaxExpandedLine) {
            tooLong = true;
            break;
        }
        out.append(line, pos, open - pos);
        out += macro->second; // values are not expanded again
        pos = scan = close + 1;
    }
    out.append(line, pos, std::string::npos);
    return out;
}

void aScriptLoader::DeliverPending()
{
    if (m_pending.empty())
        return;
    if (m_sections.empty())
        NoteError(m_pendingFile, m_pendingLine, "a line outside any section");
    else if (m_sections.back())
        OnKey(m_sections.back(), m_tokens);
}

bool aScriptLoader::ParseLine(const std::string& rawLine, aIncludeStack& includes)
{
    bool tooLong = false;
    const std::string expanded = ExpandMacros(rawLine, tooLong);
    if (tooLong)
        return false;

    const size_t start = expanded.find_first_not_of(kBlanks);
    if (start == std::string::npos || expanded[start] == ';')
        return true;
    const std::string_view directive = std::string_view(expanded).substr(start);

    if (directive.starts_with("#define")) {
        // The name starts after "#define" and one separating character.
        const size_t nameStart = directive.size() > 8 ? directive.find_first_not_of(kBlanks, 8)
                                                      : std::string_view::npos;
        if (nameStart == std::string_view::npos)
            return false;
        const size_t nameEnd
            = std::min(directive.find_first_of(kBlanks, nameStart), directive.size());
        std::string& value
            = m_macros[std::string(directive.substr(nameStart, nameEnd - nameStart))];
        return quotedTail(directive, nameEnd, value);
    }

    if (directive.starts_with("#include")) {
        std::string file;
        if (!quotedTail(directive, 9, file))
            return false;
        if (!includes.Enter(file))
            return false;
        Parse(file, includes);
        includes.Leave();
        return true;
    }

    const size_t end = expanded.find_last_not_of(kBlanks);
    const std::string line = expanded.substr(start, end - start + 1);

    if (line == "{") {
        if (m_pending.empty())
            return false;
        if (!m_sections.empty() && !m_sections.back())
            m_sections.push_back(nullptr);
        else
            m_sections.push_back(
                OnSectionBegin(m_sections.empty() ? nullptr : m_sections.back(), m_tokens));
        m_pending.clear();
        m_tokens.clear();
        return true;
    }

    if (line == "}") {
        if (m_sections.empty())
            return false;
        if (void* section = m_sections.back()) {
            DeliverPending();
            OnSectionEnd(section);
        }
        m_sections.pop_back();
        m_pending.clear();
        m_tokens.clear();
        return true;
    }

    DeliverPending();
    m_pending = line;
    m_pendingFile = m_file;
    m_pendingLine = m_line;
    m_tokens = tokenize(line);
    return true;
}
