// aCmdLine: the application's command line split into tokens. Entry 0 is always "invalid"; at most
// 63 tokens follow it. Tokens are separated by blanks and tabs, end at blanks, tabs, CR and LF,
// and a pair of double quotes groups a token that contains separators. The program reads no token;
// the application creates one after its init and deletes it at shutdown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class aApplication;

class aCmdLine {
public:
    static constexpr int32_t kMaxTokens = 64; // including entry 0

    // Tokenises the command line the application object was started with. Null (no application
    // object) is logged, and only "invalid" is kept.
    explicit aCmdLine(const aApplication* application);

    // The tokens of a command-line text, entry 0 "invalid" included.
    static std::vector<std::string> Split(const std::string& text);

    // Used entries including entry 0: 1 to 64.
    int32_t GetCount() const { return static_cast<int32_t>(m_tokens.size()); }
    // The token at the index; empty outside 0..GetCount()-1.
    const std::string& GetToken(int32_t index) const;

private:
    std::vector<std::string> m_tokens;
};
