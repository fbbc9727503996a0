// Script files from arbitrary bytes through the preprocessor, with a loader that builds the tree:
// macros, includes (of the file itself or of a second file) and braces must never read past a
// line, recurse without end or report a section that is not the innermost open one.
// The input is two files split at the first zero byte; "@A" and "@B" in it stand for their paths.
#include "kernel/a_scriptloader.h"

#include "two_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

struct Node {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> keys;
    std::vector<Node*> children;
};

// Sections whose header starts with "null" are ignored, as a derived class may do.
class TreeLoader : public aScriptLoader {
public:
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Node*> roots;
    std::vector<Node*> open;

protected:
    void* OnSectionBegin(void* parent, const Tokens& tokens) override
    {
        if (parent != (open.empty() ? nullptr : open.back()))
            std::abort();
        if (!tokens.empty() && tokens[0] == "null")
            return nullptr;
        nodes.push_back(std::make_unique<Node>());
        Node* node = nodes.back().get();
        node->header = tokens;
        (parent ? static_cast<Node*>(parent)->children : roots).push_back(node);
        open.push_back(node);
        return node;
    }
    void OnSectionEnd(void* section) override
    {
        if (open.empty() || open.back() != section)
            std::abort();
        open.pop_back();
    }
    void OnKey(void* section, const Tokens& tokens) override
    {
        if (open.empty() || open.back() != section)
            std::abort();
        static_cast<Node*>(section)->keys.push_back(tokens);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string a = fuzzWriteTwoFiles(data, size, "vexo-fuzz-script", ".agui").first;

    TreeLoader loader;
    loader.Load(a);
    // A second load starts afresh even after unbalanced braces.
    loader.open.clear();
    loader.Load(a);
    return 0;
}
