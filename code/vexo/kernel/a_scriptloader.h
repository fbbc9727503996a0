// aScriptLoader: the preprocessor of block-structured script files (the GUI layout files). It reads
// a file line by line, expands $name$ macros, handles #define and #include, splits lines into
// tokens and reports a tree of sections and keys to a derived class. The loader knows no keywords:
// what a section or key means belongs to the derived class.
//
// A section is a header line followed by a line that is exactly "{", closed by a line that is
// exactly "}". A key line is delivered when the next line is read, so its section is known.
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

class aIncludeStack;

class aScriptLoader {
public:
    // An expanded line never grows past this many characters: a chain of macros built from each
    // other would otherwise double the text with every #define.
    static constexpr size_t kMaxExpandedLine = 65536;

    virtual ~aScriptLoader() = default;

    // Answered by Load for a file that could not be read whole: a file or include that cannot be
    // opened, a line in error, a line outside any section, or a file that ends inside sections
    // it opened.
    static constexpr int kLoadErrors = -1;

    // OnBegin, the file parsed as top level, and OnEnd's result; kLoadErrors instead of a 0
    // result when something could not be read (each place is logged with its file and line).
    int Load(const std::string& path);
    // Where the last Load first went wrong ("<file>", line <n>); empty when nothing did.
    const std::string& GetFirstError() const { return m_firstError; }

protected:
    using Tokens = std::vector<std::string>;

    // Around a top-level file; the base does nothing and its OnEnd answers 0.
    virtual void OnBegin(const std::string& path);
    virtual int OnEnd(const std::string& path);
    // The handle of a new section under the parent (null for a top-level section). A null
    // result ignores the section and everything inside it: no callbacks until its "}".
    virtual void* OnSectionBegin(void* parent, const Tokens& tokens) = 0;
    virtual void OnSectionEnd(void* section) = 0;
    virtual void OnKey(void* section, const Tokens& tokens) = 0;

private:
    void Parse(const std::string& path, aIncludeStack& includes);
    // False when the line is in error.
    bool ParseLine(const std::string& line, aIncludeStack& includes);
    std::string ExpandMacros(const std::string& line, bool& tooLong) const;
    // Hands the pending key line to its section. A line outside any section belongs nowhere: it
    // is an error of its file.
    void DeliverPending();
    void NoteError(const std::string& path, int line, const char* what);

    std::string m_pending; // the last key-or-header line read, trimmed; empty when none
    std::string m_pendingFile; // where the pending line stands
    int m_pendingLine = 0;
    std::string m_file; // the file being read and the number of its current line
    int m_line = 0;
    int m_errors = 0; // in this Load
    std::string m_firstError;
    Tokens m_tokens; // the tokens of the pending line
    std::vector<void*> m_sections;
    std::map<std::string, std::string> m_macros;
};
