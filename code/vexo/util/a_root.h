// aRoot: the common polymorphic base of the engine's classes, so that any engine object can be
// owned and deleted through a base pointer.
#pragma once

class aRoot {
public:
    aRoot() = default;
    aRoot(const aRoot&) = default;
    aRoot& operator=(const aRoot&) = default;
    virtual ~aRoot() = default;
};
