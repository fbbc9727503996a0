// aIncludeStack: the files a reader has open through include lines, innermost last. The INI reader
// and the script loader consult it before following an include, so a file that includes itself,
// directly or through others, is refused instead of recursing without end.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class aIncludeStack {
public:
    // Deeper chains of distinct files are refused too, to bound the stack a hostile set of files
    // can claim.
    static constexpr size_t kMaxDepth = 32;

    // Enters the file; false (nothing entered) when it is open already further out or the chain
    // is kMaxDepth files deep. Paths are compared after mangling and normalising, so two spellings
    // of one file count as the same.
    bool Enter(const std::string& path);
    void Leave();
    void Clear() { m_open.clear(); }
    size_t GetDepth() const { return m_open.size(); }

private:
    std::vector<std::string> m_open;
};
