#pragma once

namespace eng {
class Node;
}

/// The fireworks over a won fight, in the battle and in the arena: a burst of the celebration particles at
/// one of three places in turn, scattered a little and of a random warm colour, then the next after about
/// 0.4 s, until `clear`. Each burst is a child of the host, tagged from `kFirstTag` up, and removes itself
/// when it has burnt out. The host owns this object and runs the chain of bursts as its own action.
class Fireworks {
  public:
    static constexpr int kFirstTag = 20141130;

    /// Launches a burst on `host` at z order `z` and schedules the next, while fireworks are on.
    void play(eng::Node* host, int z);
    /// No further burst starts; those on display are removed from `host`.
    void clear(eng::Node* host);

    [[nodiscard]] int getCount() const { return m_count; }

  private:
    bool m_on = true;
    int m_count = 0;
    int m_nextTag = kFirstTag;
};
