// Events read from "_events.ini" texts for a case that is only named: no rooms, personages or
// dialogs, so conditions on them are not what these tests look at. The texts are written into a
// temporary "gamedata:" folder and read by the manager as the game reads them.
#pragma once

#include "Seekplay/Investigation.h"
#include "Seekplay/SpyEvents.h"
#include "Seekplay/SpyEventsManager.h"
#include "kernel/a_fileserver.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace spyevents_test {

class EventsFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_files = std::make_unique<aFileServer>(m_dir.path());
        m_files->setAssign("gamedata", "home:");
        m_investigation.Load("gamedata:_Investigations/", "Case");
        m_manager.SetInvestigation(&m_investigation);
        m_log = std::make_unique<vexo_test::LogCapture>();
    }
    void TearDown() override
    {
        m_log.reset();
        m_manager.Clear();
        m_files.reset();
    }

    // The text as one more "_events.ini" of the manager.
    void Add(const std::string& text)
    {
        const std::string name = "events" + std::to_string(m_fileCount++) + ".ini";
        m_dir.write(name, text);
        m_manager.AddEvents("gamedata:" + name);
    }
    // The only (or last) event made from the text, of its class.
    template <class T = CSpyEventBase> T& Only(const std::string& text)
    {
        Add(text);
        EXPECT_FALSE(m_manager.GetEvents().empty()) << text;
        T* event = dynamic_cast<T*>(m_manager.GetEvents().back().get());
        EXPECT_NE(event, nullptr) << text;
        return *event;
    }
    size_t CountLogged(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : m_log->lines())
            count += line.find(text) != std::string::npos;
        return count;
    }
    bool Logged(const std::string& text) const { return CountLogged(text) != 0; }

    vexo_test::TempDir m_dir;
    std::unique_ptr<aFileServer> m_files;
    CInvestigation m_investigation;
    CSpyEventsManager m_manager;
    std::unique_ptr<vexo_test::LogCapture> m_log;
    int m_fileCount = 0;
};

} // namespace spyevents_test
