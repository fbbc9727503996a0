// The resident size of the program the player runs, in the demo's second case, the Workshop: the
// built QELM3 started in a process of its own on a copy of its program folder whose case list names
// the Workshop first, with one player profile already made (the per-user files in a temporary
// folder, so that no save of the user's is read or written).
//
// Two starts: the copy as shipped, read at the main menu once the front end's layouts are in and
// the size has settled; then the same copy with FastStart on, which takes the player from the
// first menu straight into his game as the menu's Play does (a new game: no save yet), read once
// the case's loading is over and the size has settled in its first room. Each start ends with a
// stop signal, through the program's usual shutdown; its log then tells where it stood (a case in
// play says so as it is left unsaved or saved), so a reading taken anywhere but in the Workshop's
// play is no reading. The resident size (VmRSS of /proc/<pid>/status) in play is judged against
// its goal. Not a timing: one run.
//
// Runs on the offscreen video driver and the dummy audio driver unless the user chose others;
// on the offscreen driver the software device keeps every texture in the process.
#include "bench_case_load.h"

#include "App/PlayerProfile.h"
#include "kernel/a_saveload.h"
#include "util/a_bytestream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The goal: the Workshop in play within this many megabytes resident.
constexpr double kGoalMB = vexo_bench::kPlayMemoryMB;
// The size has settled when it rose by no more than this over the window below.
constexpr double kSettledMB = 0.5;
constexpr auto kSettleWindow = std::chrono::seconds(3);
constexpr auto kSample = std::chrono::milliseconds(100);
// A start that has not settled where it should within this long has failed.
constexpr auto kGiveUp = std::chrono::seconds(180);

// Writes the "<profiles>" record as the game writes it: the current profile, a count and the
// profiles; the one profile here plays in a window.
class ProfilesRecord : public SaveLoadEntity {
public:
    ProfilesRecord()
        : SaveLoadEntity("<profiles>")
    {
    }
    void SaveSelf(SaveLoadSystem&, aByteWriter& out) override
    {
        PlayerProfile profile("Ann", PlayerProfile());
        profile.m_fullScreen = false;
        profile.WriteToBuffer(out);
        out.writeI32(1);
        profile.WriteToBuffer(out);
    }
    void LoadSelf(SaveLoadSystem&, aByteReader&) override { }
};

bool WriteProfile(const fs::path& path)
{
    fs::create_directories(path.parent_path());
    ProfilesRecord record;
    SaveLoadSystem file;
    file.BeginSave(path.string(), 2);
    file.SaveEntity(record);
    return file.Finish();
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sets the first "key=..." line of the copy's Game.ini.
void SetGameIni(const fs::path& file, const std::string& key, const std::string& value)
{
    const std::regex line("^" + key + "=.*$", std::regex::multiline);
    const std::string text = std::regex_replace(
        ReadText(file), line, key + "=" + value, std::regex_constants::format_first_only);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class ProgramCopy {
public:
    explicit ProgramCopy(const fs::path& program)
        : m_scratch(fs::temp_directory_path() / ("workshop-memory-" + std::to_string(getpid())))
    {
        fs::remove_all(m_scratch);
        fs::create_directories(m_scratch / "run");
        fs::copy(program.parent_path(), game(), fs::copy_options::recursive);
        vexo_bench::PutCaseFirst(game(), "Workshop");
        m_ready = WriteProfile(m_scratch / "data" / "Velmora" / "QELM3" / "QELM3_profiles.dat");
    }
    ~ProgramCopy()
    {
        std::error_code ignored;
        fs::remove_all(m_scratch, ignored);
    }
    ProgramCopy(const ProgramCopy&) = delete;
    ProgramCopy& operator=(const ProgramCopy&) = delete;

    bool ready() const { return m_ready; }
    fs::path game() const { return m_scratch / "game"; }
    std::string log() const { return ReadText(m_scratch / "data" / "Velmora" / "QELM3" / "vexo.log"); }

    // Starts the program, waits until its log holds `mark` and its size has then settled, reads
    // the size and stops the program. The size, or a negative value when the program ended, did
    // not get there or did not stop; the program's log is kept for the caller.
    double settledSize(const std::string& mark)
    {
        std::error_code ignored;
        fs::remove(m_scratch / "data" / "Velmora" / "QELM3" / "vexo.log", ignored);
        const pid_t child = fork();
        if (child == 0) {
            setenv("XDG_DATA_HOME", (m_scratch / "data").c_str(), 1);
            setenv("XDG_RUNTIME_DIR", (m_scratch / "run").c_str(), 1);
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
            setenv("SDL_AUDIODRIVER", "dummy", 0);
            if (chdir(game().c_str()) != 0)
                _exit(127);
            execl("./QELM3", "QELM3", static_cast<char*>(nullptr));
            _exit(127);
        }
        if (child < 0)
            return -1.0;
        const double size = waitSettled(child, mark);
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
        // The stop signal ends the program through its shutdown with exit code 1.
        return WIFEXITED(status) && WEXITSTATUS(status) == 1 ? size : -1.0;
    }

private:
    double waitSettled(pid_t child, const std::string& mark)
    {
        using clock = std::chrono::steady_clock;
        const auto giveUp = clock::now() + kGiveUp;
        while (log().find(mark) == std::string::npos) {
            if (clock::now() > giveUp || waitpid(child, nullptr, WNOHANG) != 0)
                return -1.0;
            std::this_thread::sleep_for(kSample);
        }
        std::vector<double> window;
        const size_t samples = size_t(kSettleWindow / kSample);
        while (clock::now() < giveUp) {
            std::this_thread::sleep_for(kSample);
            const double size
                = vexo_bench::ResidentMB("/proc/" + std::to_string(child) + "/status");
            if (size < 0.0)
                return -1.0;
            window.push_back(size);
            if (window.size() > samples)
                window.erase(window.begin());
            if (window.size() == samples && window.back() - window.front() <= kSettledMB)
                return size;
        }
        return -1.0;
    }

    fs::path m_scratch;
    bool m_ready = false;
};

} // namespace

int main()
{
    ProgramCopy copy{ fs::path(VEXO_PROGRAM) };
    if (!copy.ready()) {
        std::printf("the player profile could not be written\n");
        return 1;
    }
    const double menu = copy.settledSize("GUI script 'gui:index.agui' parsing finished");
    if (menu < 0.0 || copy.log().find("Load investigation") != std::string::npos) {
        std::printf("the program did not settle at its main menu:\n%s\n", copy.log().c_str());
        return 1;
    }
    std::printf("resident at the menu:                  %7.1f MB\n", menu);

    SetGameIni(copy.game() / "Game.ini", "FastStart", "1");
    const double playing = copy.settledSize("Load investigation: Workshop");
    // Left in play, the case says so: saved, or not saved in a state that cannot be left.
    const std::string log = copy.log();
    const bool inPlay = log.find("case 'Workshop' cannot be left") != std::string::npos
        || log.find("The game is saved as the program ends") != std::string::npos;
    if (playing < 0.0 || !inPlay) {
        std::printf("the program did not settle in the Workshop's first room:\n%s\n", log.c_str());
        return 1;
    }
    const bool ok = playing <= kGoalMB;
    std::printf("resident in the Workshop's first room: %7.1f MB  (goal at most %.0f MB: %s)\n",
        playing, kGoalMB, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
