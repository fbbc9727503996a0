"""The writers of the demo's content (demo/): pictures, sounds, rooms, cases and the front end's
screens, all drawn or composed here from arithmetic. Each module writes one part and can be run
alone from the repository's folder (python3 -m tools.demo.<module>); python3 -m tools.demo writes
all of it in order, and --check compares a fresh writing with the committed demo/."""
import os

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(TOOLS))
DEMO = os.path.join(REPO, "demo")
GAMEDATA = os.path.join(DEMO, "GameData")
