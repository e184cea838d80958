#pragma once
// RandomAINameManager: names for computer rivals, from two fixed tables:
// m_nameList (255 names in Latin, Chinese, Japanese and Korean script) and
// m_nameListRestricted (271 names in Latin script). Both are read in turn
// through one shared index, which starts again at the end of the list being
// read (and whenever it stands beyond that list). ShuffleList reorders both
// tables with the shared random source, seeded first when newSeed > 0.

#include <string>
#include <vector>

namespace BRGameplay {

class RandomAINameManager {
public:
    static void ShuffleList(int newSeed = -1);
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();

    static const std::vector<std::string>& NameList() { return m_nameList; }
    static const std::vector<std::string>& NameListRestricted() { return m_nameListRestricted; }
    // Tables back in their built-in order, index 0.
    static void ResetForTesting();

private:
    static std::string Next(const std::vector<std::string>& list);

    static inline int m_currentIndex = 0;
    static std::vector<std::string> m_nameList;
    static std::vector<std::string> m_nameListRestricted;
};

}  // namespace BRGameplay
