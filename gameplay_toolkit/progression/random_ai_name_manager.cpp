/*
 * Hands out rival names one after another from two static tables; until ShuffleList is called they
 * come in the order written here. Both getters go through Next, which copies the entry at
 * m_currentIndex and moves the index on. Because the index is shared, a read from one table also
 * skips a place in the other. ShuffleList changes the order of the tables but leaves the index
 * where it stands.
 */
#include "gameplay_toolkit/progression/random_ai_name_manager.h"

#include "engine/platform/random.h"
#include "gameplay_toolkit/helpers/list_extensions.h"

namespace BRGameplay {

namespace {

// Rivals' names: Latin, Chinese, Japanese and Korean script mixed.
std::vector<std::string> BuiltInNames() {
    // The order matters: before a shuffle the first GetRandomName gives "Aaron", and
    // ResetForTesting rebuilds exactly this sequence. A new vector is built on each call, so
    // shuffling the table leaves this source order intact.
    return {
        "Aaron", "Abigail", "伟", "Adam", "Adrian", "芳", "Agnes", "Aidan", "娜", "Alba", "Alberto", "敏",
        "Alejandro", "Alessia", "静", "Alex", "Alexei", "丽", "Alice", "Alina", "强", "Amara", "Amelia",
        "磊", "Amir", "Ana", "军", "Anders", "Andrea", "洋", "Angelo", "Anika", "勇", "Anna", "Anton", "艳",
        "Antoine", "Arjun", "杰", "Arthur", "Astrid", "娟", "Aurora", "Axel", "涛", "Beatriz", "Ben", "明",
        "Bianca", "Bjorn", "超", "Bruno", "Caleb", "秀英", "Camila", "Carla", "霞", "Carlos", "Carmen",
        "平", "Caroline", "Cecilia", "刚", "Chiara", "Chloe", "桂英", "Christian", "Clara", "晨", "Colin",
        "Connor", "宇", "Cristina", "Daniel", "浩", "Daniela", "Dante", "さくら", "Daria", "David",
        "ひなた", "Diego", "Dimitri", "ゆい", "Dina", "Dominik", "あおい", "Edgar", "Eduardo",
        "はると", "Elena", "Eli", "れん", "Elias", "Elif", "そうた", "Eliza", "Ella", "ゆうと",
        "Emil", "Emilia", "みお", "Emma", "Enzo", "めい", "Eric", "Erik", "健太", "Esme", "Esther",
        "翔太", "Ethan", "Eva", "美咲", "Evan", "Fabio", "陽菜", "Farah", "Felix", "大翔", "Fernanda",
        "Filip", "蓮", "Finn", "Fiona", "結衣", "Florian", "Francesca", "葵", "Frida", "Gabriel", "悠真",
        "Gabriela", "Georg", "湊", "Gianna", "Giulia", "樹", "Grace", "Greta", "花子", "Gustav", "Hana",
        "太郎", "Hannah", "Harvey", "真央", "Hector", "Helena", "拓海", "Henrik", "Hugo", "민준", "Ian",
        "Ibrahim", "서연", "Ida", "Igor", "지우", "Ines", "Ingrid", "서준", "Irene", "Isaac", "하은",
        "Isabel", "Ivan", "도윤", "Ivy", "Jack", "지호", "Jade", "Jakob", "수아", "James", "Jana",
        "예준", "Jasmine", "Javier", "지민", "Jonas", "Jorge", "하준", "Josef", "Julia", "유나",
        "Julian", "Juno", "시우", "Kai", "Karim", "채원", "Karla", "Kasper", "주원", "Katja", "Kira",
        "윤서", "Klaus", "Lara", "건우", "Laura", "Leila", "다은", "Lena", "Leo", "현우", "Leon",
        "Lilia", "서윤", "Linnea", "Lisa", "지훈", "Lorenzo", "Louis", "수빈", "Lucas", "Lucia", "민서",
        "Luis", "Luka", "은우", "Luna", "Maja", "태윤", "Malik", "Marco", "Maria", "Marina", "Mario",
        "Marta", "Martin", "Mateo", "Matilda", "Max", "Maya", "Mia", "Mila", "Milan", "Mira", "Nadia", "Nico",
        "Nils", "Nina", "Noah", "Nora", "Olga", "Oliver", "Olivia", "Omar", "Oscar", "Otto", "Pablo", "Paola",
        "Pavel",
    };
}

// Rivals' names in Latin script only, for fonts without the other scripts.
std::vector<std::string> BuiltInRestrictedNames() {
    // Many names stand in both tables, so drawing from both can give the same one twice. As
    // written, the entries from "Bruna" on lie at index 255 and above, past the end of the mixed
    // table, and are reached only when reads of this table carry the index there.
    return {
        "Aaron", "Abigail", "Adam", "Adrian", "Agnes", "Aidan", "Alba", "Alberto", "Alejandro", "Alessia",
        "Alex", "Alexei", "Alice", "Alina", "Amara", "Amelia", "Amir", "Ana", "Anders", "Andrea", "Angelo",
        "Anika", "Anna", "Anton", "Antoine", "Arjun", "Arthur", "Astrid", "Aurora", "Axel", "Beatriz", "Ben",
        "Bianca", "Bjorn", "Bruno", "Caleb", "Camila", "Carla", "Carlos", "Carmen", "Caroline", "Cecilia",
        "Chiara", "Chloe", "Christian", "Clara", "Colin", "Connor", "Cristina", "Daniel", "Daniela", "Dante",
        "Daria", "David", "Diego", "Dimitri", "Dina", "Dominik", "Edgar", "Eduardo", "Elena", "Eli", "Elias",
        "Elif", "Eliza", "Ella", "Emil", "Emilia", "Emma", "Enzo", "Eric", "Erik", "Esme", "Esther", "Ethan",
        "Eva", "Evan", "Fabio", "Farah", "Felix", "Fernanda", "Filip", "Finn", "Fiona", "Florian", "Francesca",
        "Frida", "Gabriel", "Gabriela", "Georg", "Gianna", "Giulia", "Grace", "Greta", "Gustav", "Hana",
        "Hannah", "Harvey", "Hector", "Helena", "Henrik", "Hugo", "Ian", "Ibrahim", "Ida", "Igor", "Ines",
        "Ingrid", "Irene", "Isaac", "Isabel", "Ivan", "Ivy", "Jack", "Jade", "Jakob", "James", "Jana", "Jasmine",
        "Javier", "Jonas", "Jorge", "Josef", "Julia", "Julian", "Juno", "Kai", "Karim", "Karla", "Kasper",
        "Katja", "Kira", "Klaus", "Lara", "Laura", "Leila", "Lena", "Leo", "Leon", "Lilia", "Linnea", "Lisa",
        "Lorenzo", "Louis", "Lucas", "Lucia", "Luis", "Luka", "Luna", "Maja", "Malik", "Marco", "Maria",
        "Marina", "Mario", "Marta", "Martin", "Mateo", "Matilda", "Max", "Maya", "Mia", "Mila", "Milan", "Mira",
        "Nadia", "Nico", "Nils", "Nina", "Noah", "Nora", "Olga", "Oliver", "Olivia", "Omar", "Oscar", "Otto",
        "Pablo", "Paola", "Pavel", "Pedro", "Petra", "Philip", "Pia", "Quentin", "Rafael", "Rania", "Raul",
        "Rebecca", "Renata", "Rhea", "Rico", "Rita", "Robin", "Rosa", "Ruben", "Ruth", "Sara", "Sasha",
        "Sebastian", "Selma", "Sergio", "Silvia", "Simon", "Sofia", "Sven", "Tamara", "Tara", "Teodor", "Theo",
        "Thomas", "Tilda", "Tobias", "Tomas", "Ursula", "Valentina", "Vera", "Victor", "Viktor", "Viola",
        "Walter", "Wanda", "Xavier", "Yara", "Yusuf", "Zara", "Zoe", "Zoran", "Amos", "Bea", "Cyrus", "Delia",
        "Ezra", "Freya", "Hamid", "Iris", "Joel", "Kofi", "Lola", "Mateus", "Nell", "Orla", "Pietro", "Rowan",
        "Saoirse", "Teresa", "Uma", "Vito", "Wren", "Yosef", "Zelda", "Ansel", "Brynn", "Cosimo", "Abel",
        "Bruna", "Casimir", "Dario", "Edith", "Fatima", "Gideon", "Hilda", "Ilya", "Jolene", "Kenji", "Liesel",
        "Magnus", "Niamh", "Odile", "Priya", "Quinn",
    };
}

}  // namespace

// Both tables are filled during static initialisation, whose order across translation units isn't
// fixed, so static initialisers elsewhere must not draw names.
std::vector<std::string> RandomAINameManager::m_nameList = BuiltInNames();
std::vector<std::string> RandomAINameManager::m_nameListRestricted = BuiltInRestrictedNames();

void RandomAINameManager::ShuffleList(int newSeed) {
    // Zero and negative seeds, including the default -1, leave the random source as it stands. A
    // positive seed also affects whatever else draws from the shared source afterwards.
    if (newSeed > 0) engine::Random::SeedShared(static_cast<uint32_t>(newSeed));
    // The shuffle starts from the present order, so a seed repeats its result reliably only when
    // the tables stood in the same order before, for instance after ResetForTesting. The two calls
    // draw from one source, so their order matters too.
    ListExtensions::Shuffle(m_nameList);
    ListExtensions::Shuffle(m_nameListRestricted);
}

std::string RandomAINameManager::Next(const std::vector<std::string>& list) {
    if (list.empty()) return {};
    // The index is shared by both lists; past the end of this one (after
    // reading further in the longer list) it starts this one again.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(list.size())) m_currentIndex = 0;
    // Copied before the index moves, so the caller's string outlives a later shuffle or reset.
    std::string name = list[static_cast<size_t>(m_currentIndex)];
    // Example in the built-in order: GetRandomName gives "Aaron" and leaves 1,
    // GetRandomNameRestricted then gives "Abigail" and leaves 2. Reading the mixed table's last
    // entry, index 254, sends both tables back to 0.
    if (++m_currentIndex >= static_cast<int>(list.size())) m_currentIndex = 0;
    return name;
}

std::string RandomAINameManager::GetRandomName() { return Next(m_nameList); }

std::string RandomAINameManager::GetRandomNameRestricted() { return Next(m_nameListRestricted); }

void RandomAINameManager::ResetForTesting() {
    // The index goes back with the tables, otherwise the first name after a reset would depend on
    // earlier reads. The random source isn't reseeded here.
    m_currentIndex = 0;
    m_nameList = BuiltInNames();
    m_nameListRestricted = BuiltInRestrictedNames();
}

}  // namespace BRGameplay
