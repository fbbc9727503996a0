// TextTagParser: splits a text into an ordered list of plain-text runs and tag runs. A tag is the
// text between an open and a close delimiter, and is split into a name and a value at the first
// separator. The parser knows no tag names; its users interpret them (rich static text uses
// "<#", "#>", "=" on wide text; compound animations use "(", ")", "=" on narrow values).
// Delimiters do not nest, and an unterminated tag is dropped together with the rest of the text.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

template <typename CharT> class TextTagParser {
public:
    using String = std::basic_string<CharT>;

    enum class RunKind { Text, Tag };

    struct Run {
        RunKind kind = RunKind::Text;
        String text;
    };

    TextTagParser(String open, String close, String separator)
        : m_separator(std::move(separator))
        , m_open(std::move(open))
        , m_close(std::move(close))
    {
    }
    TextTagParser(const TextTagParser& other) { *this = other; }
    // The copy's current run is its first.
    TextTagParser& operator=(const TextTagParser& other)
    {
        if (this != &other) {
            m_separator = other.m_separator;
            m_open = other.m_open;
            m_close = other.m_close;
            m_runs = other.m_runs;
        }
        m_current = 0;
        return *this;
    }

    // Replaces the runs with those of the text; the first run becomes current. After parsing no
    // run is empty and no two text runs follow each other.
    void Parse(const String& text)
    {
        m_runs.clear();
        m_current = 0;
        size_t start = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            if (FindDelimiter(text, pos, m_open)) {
                AddRun(text.substr(start, pos - m_open.size() - start), RunKind::Text);
                start = pos;
                bool closed = false;
                while (pos < text.size() && !closed) {
                    closed = FindDelimiter(text, pos, m_close);
                    if (closed) {
                        AddRun(text.substr(start, pos - m_close.size() - start), RunKind::Tag);
                        start = pos;
                    }
                }
                // An unterminated tag has left pos past the end: it is dropped with the rest.
            } else if (pos >= text.size()) {
                AddRun(text.substr(start), RunKind::Text);
            }
        }
    }

    // Exactly one run, and it is text. An empty text has no runs and is not plain.
    bool IsPlainText() const { return m_runs.size() == 1 && m_runs.front().kind == RunKind::Text; }

    // The current run's text before the first separator; all of it without a separator.
    String GetTagName() const
    {
        if (!HasRuns())
            return String();
        const String& text = m_runs[m_current].text;
        const size_t at = SeparatorAt(text);
        return at == String::npos ? text : text.substr(0, at);
    }
    // The current run's text after the first separator; empty without a separator.
    String GetTagValue() const
    {
        if (!HasRuns())
            return String();
        const String& text = m_runs[m_current].text;
        const size_t at = SeparatorAt(text);
        return at == String::npos ? String() : text.substr(at + m_separator.size());
    }

    // Nothing for an empty text; text after a text run joins that run; otherwise a new run.
    void AddRun(const String& text, RunKind kind)
    {
        if (text.empty())
            return;
        if (kind == RunKind::Text && !m_runs.empty() && m_runs.back().kind == RunKind::Text)
            m_runs.back().text += text;
        else
            m_runs.push_back(Run { kind, text });
    }

    // The run walk, in order:
    //     for (bool more = p.HasRuns(); more; more = p.NextRun()) use(p.GetCurrentRun());
    bool HasRuns() const { return !m_runs.empty(); }
    // Only while HasRuns().
    const Run& GetCurrentRun() const { return m_runs[m_current]; }
    // Moves to the next run; after the last one the first becomes current again and the answer
    // is false.
    bool NextRun()
    {
        if (++m_current < m_runs.size())
            return true;
        m_current = 0;
        return false;
    }
    const std::vector<Run>& GetRuns() const { return m_runs; }

    // Looks for the delimiter from `pos`. Found: true, pos just after it. Not found: false, with
    // pos past the end when the text holds no further candidate, or at the first character that
    // broke a partial match (the next search starts there). An empty delimiter is never found.
    static bool FindDelimiter(const String& text, size_t& pos, const String& delimiter)
    {
        const size_t end = text.size();
        const size_t first = delimiter.empty() ? String::npos : text.find(delimiter[0], pos);
        if (first == String::npos) {
            pos = end;
            return false;
        }
        size_t at = first + 1;
        for (size_t k = 1; k < delimiter.size(); ++k, ++at) {
            if (at >= end) {
                pos = end;
                return false;
            }
            if (text[at] != delimiter[k]) {
                pos = at;
                return false;
            }
        }
        pos = at;
        return true;
    }

private:
    size_t SeparatorAt(const String& text) const
    {
        return m_separator.empty() ? String::npos : text.find(m_separator);
    }

    String m_separator;
    String m_open;
    String m_close;
    std::vector<Run> m_runs;
    size_t m_current = 0;
};
