pragma ComponentBehavior: Bound
import QtQuick

// A Loader for the inline components of a file with `pragma ComponentBehavior: Bound`. Qt 6.4's
// Loader makes its item in a context of its own, which a bound component refuses ("Cannot
// instantiate bound component outside its creation context"); this one creates the component
// directly, in the context it was declared in. Otherwise it acts as a Loader does: while active
// it holds one item made from `sourceComponent` (made anew when either changes), sized to this
// one, whose implicit size is the item's; it is a focus scope. A Loader given no width (or height)
// from outside takes its item's instead: say so with `followsItemWidth` (`followsItemHeight`), as
// for a list's header or delegate given only a width, or a loader placed without a size.
FocusScope {
    id: slot

    property Component sourceComponent
    property bool active: true
    property bool followsItemWidth: false
    property bool followsItemHeight: false
    readonly property Item item: held.item

    implicitWidth: !slot.item ? 0 : slot.followsItemWidth ? slot.item.width : slot.item.implicitWidth
    implicitHeight: !slot.item ? 0 : slot.followsItemHeight ? slot.item.height : slot.item.implicitHeight

    onSourceComponentChanged: slot.reload()
    onActiveChanged: slot.reload()
    Component.onCompleted: {
        held.complete = true;
        slot.reload();
    }

    QtObject {
        id: held

        property Item item: null
        property bool complete: false
    }

    function reload(): void {
        if (!held.complete)
            return;
        slot.drop();
        if (slot.active && slot.sourceComponent)
            slot.make();
    }

    // Qt 6.4's qmlcachegen crashes on a test of an item held in a local ("if (!old)").
    function drop(): void {
        if (held.item === null)
            return;
        const old = held.item;
        held.item = null;
        // As a Loader does: out of the scene at once, deleted once the current event is done.
        old.visible = false;
        old.parent = null;
        old.destroy();
    }

    function make(): void {
        // Sized before it completes, as a Loader does, so that its start already sees its size.
        const size = {};
        if (!slot.followsItemWidth)
            size.width = slot.width;
        if (!slot.followsItemHeight)
            size.height = slot.height;
        const made = slot.sourceComponent.createObject(slot, size) as Item;
        if (!slot.followsItemWidth)
            made.width = Qt.binding(() => slot.width);
        if (!slot.followsItemHeight)
            made.height = Qt.binding(() => slot.height);
        held.item = made;
    }
}
