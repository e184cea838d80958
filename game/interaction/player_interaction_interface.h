#pragma once
// IPlayerInteractionInterface: what the player asks of a place it walks
// into (a construction site, an oil deposit, the truck's loading bay, a
// machine's input area). The player finds it on the trigger's object or its
// nearest parent when its trigger enters an "Interactable" collider.
//
//   TryInteract(player)  the player stands idle in the area (every idle
//                        frame); true when the area started something
//   OnPlayerEnter/Exit   the player's trigger entered / left the area

namespace OilField {

class CharacterBase;

class IPlayerInteractionInterface {
public:
    virtual ~IPlayerInteractionInterface() = default;
    virtual bool TryInteract(CharacterBase& player) = 0;
    virtual void OnPlayerEnter() = 0;
    virtual void OnPlayerExit() = 0;
};

}  // namespace OilField
