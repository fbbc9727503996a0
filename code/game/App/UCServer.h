// UCServer: the credits, a small scripted animation engine (classes in the namespace UC). One
// script ("language:credits.ini") describes what is shown: texts of the language's text table,
// images, their grouping into blocks, the trajectory that moves each block and when each block
// starts. The game shell makes one server with the interface, calls Restart when the credits
// begin, then Update and Render once a frame until Update answers true (or the player clicks).
//
// Script sections:
//   [Loc]          File: a text file loaded into the text table (empty group) first
//   [Fonts]        name = font description file
//   [Variables]    name = text; a command value that is exactly a variable's name becomes its text
//   [Trajectory]   any number: Class, Name and the class's keys (see UCTrajectories.h)
//   [Style]        any number: Name and lines applied together by the Style command
//   [Main]         the program, line by line: commands (Image, Text, FloatText, Style,
//                  Trajectory, BlockVert, BlockHor, BlockEnd, Label, StartFromLabel, StartTime,
//                  AlignH, AlignV, Interval, IntervalAsPix, BlendMode), "prefix.Param" keys for
//                  the current trajectory copy, and sticky element attributes
// Only the first [Loc], [Fonts], [Variables] and [Main] are read. Every name compares exactly.
//
// Damaged scripts are logged and mended: a style is never applied inside itself, trajectory
// parameters and elements with no trajectory in force are skipped, a trajectory of an unknown
// class is skipped, start links that name no stored block are dropped, and credits without any
// block are over at once. Main thread only.
#pragma once

#include "App/UCBlock.h"
#include "App/UCElements.h"
#include "App/UCTrajectories.h"
#include "kernel/a_options.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class aImageManager;

namespace UC {

// Something driven before the blocks (the game shell passes none).
class Companion {
public:
    virtual ~Companion() = default;
    virtual void Reset() = 0;
    virtual void Update(float dt) = 0;
    virtual void Render() = 0;
};

} // namespace UC

class UCServer {
public:
    // Loads the script; ready to play. Neither the image manager nor the companion is owned;
    // both must outlive the server (either may be null).
    UCServer(const std::string& script, aImageManager* images, UC::Companion* companion);
    ~UCServer();
    UCServer(const UCServer&) = delete;
    UCServer& operator=(const UCServer&) = delete;

    // Reads the script afresh and builds every block; ends with Restart.
    void Load(const std::string& script, aImageManager* images, UC::Companion* companion);
    // Executes one line of [Main] or of a style.
    void AddCommand(const std::string& key, const std::string& value);
    // Stores the block being filled, if it holds an element, with the settings and a clone of the
    // trajectory in force.
    void CloseBlock();

    // Plays the credits from the first block again.
    void Restart();
    // Advances by dt seconds; true once no block is active any more.
    bool Update(float dt);
    // The blocks in order (later ones over earlier ones); the server's blend word is restored.
    void Render();

    size_t GetBlockCount() const { return m_blocks.size(); }
    const UC::Block& GetBlock(size_t index) const { return *m_blocks[index]; }

private:
    // Starts the block, the blocks linked to it and the run of blocks after it that start with it.
    void StartBlock(int index);
    void LoadTrajectory();
    void LoadStyle();
    void AddElement(int command, const std::string& value);
    void ApplyStyle(const std::string& name);
    void StartFromLabel(const std::string& name);
    // Drops the start links that name no block after the script has been read.
    void CheckStartLinks();

    // The settings of the next block to be closed.
    UC::BlockSettings m_settings;
    aOptionsFile m_script;
    UC::FontMap m_fonts;
    std::map<std::string, std::string> m_variables;
    std::map<std::string, std::unique_ptr<UC::TrajectoryBase>> m_trajectories;
    std::map<std::string, std::map<std::string, std::string>> m_styles;
    std::map<std::string, int> m_labels;
    UC::Attributes m_attributes;
    // Styles being applied, so that a style that names itself is not applied again inside itself.
    std::set<std::string> m_applying;
    aImageManager* m_images = nullptr;
    UC::Companion* m_companion = nullptr;
    bool m_inBlock = false;
    // Declared after the fonts: blocks and their elements go first.
    std::unique_ptr<UC::TrajectoryBase> m_trajectory; // the current private copy, or null
    std::vector<std::unique_ptr<UC::Block>> m_blocks;
    std::unique_ptr<UC::Block> m_block; // being filled
};
