/*
 * Draws a weighted random group for each open test that has no saved group, saves the group's
 * clientID and returns the letters for the caller to send. Initialise supplies the tests, the
 * store and the random source, and must run first; without tests nothing is assigned.
 */
#include "backend_client/client_ab/client_ab_test_system.h"

#include <random>

namespace BRServer::ClientAB {

void ClientABTestSystem::Initialise(const ClientABTestAsset* asset, GroupStore store, RandomRange random) {
    if (asset) m_clientAB = *asset;
    m_store = std::move(store);
    m_random = std::move(random);
    if (!m_random) {
        // The generator is seeded once and lives inside the lambda, hence mutable: its state moves
        // on from draw to draw.
        m_random = [engine = std::mt19937(std::random_device{}())](float lo, float hi) mutable {
            // Both ends included: the upper end by nextafter.
            return std::uniform_real_distribution<float>(lo, std::nextafter(hi, hi + 1.0f))(engine);
        };
    }
}

std::optional<BRCore::JsonObject> ClientABTestSystem::AssignGroups() {
    if (!m_clientAB) return std::nullopt;
    std::optional<BRCore::JsonObject> assigned;
    for (const ClientABTest& test : m_clientAB->clientABTests) {
        if (test.quindarID.empty() || !test.assignPlayers) continue;
        // A saved group is kept, so later calls skip the test and don't return its letter again.
        if (m_store.get && !m_store.get(test.quindarID).empty()) continue;
        std::string letter;
        std::optional<std::string> group = SelectGroupForTest(test, letter);
        // A test without groups has nothing to join: nothing is sent or saved.
        if (!group) continue;
        if (!assigned) assigned.emplace();
        assigned->Set(test.quindarID, letter);
        if (m_store.set) m_store.set(test.quindarID, *group);
    }
    return assigned;
}

// Walks the running total of the weights until it reaches the draw. With weights 1 and 3 the draw
// lies in 0 to 4: 0.5 picks A, while 2 passes A (total 1) and picks B (total 4).
std::optional<std::string> ClientABTestSystem::SelectGroupForTest(const ClientABTest& test, std::string& groupLetter) {
    float sum = 0;
    for (const ClientABTestGroup& g : test.groups) sum += g.weight;
    float r = m_random(0.0f, sum);
    float total = 0;
    for (size_t i = 0; i < test.groups.size(); ++i) {
        total += test.groups[i].weight;
        if (total >= r) {
            groupLetter = std::string(1, static_cast<char>('A' + i));
            return test.groups[i].clientID;
        }
    }
    groupLetter = std::string(1, static_cast<char>('A' + test.groups.size()));
    return std::nullopt;
}

std::optional<std::string> ClientABTestSystem::GetGroupIDFromTestID(const std::string& testId) const {
    if (testId.empty() || !m_store.get) return std::nullopt;
    std::string saved = m_store.get(testId);
    if (saved.empty()) return std::nullopt;
    return saved;
}

}  // namespace BRServer::ClientAB
