#!/usr/bin/env python3
"""Marks a save (its JSON form) as a player's past every tutorial, on the shots' fixed clock.

usage: past_tutorials.py SAVE.json TUTORIALS.json SEED
The clock starts at noon, 1 January 2026, plus the seed's seconds, as the shots' runs do.
"""
import datetime
import json
import sys

save_path, tutorials_path, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(save_path) as f:
    save = json.load(f)
with open(tutorials_path) as f:
    tutorials = json.load(f)["Tutorials"]
save["TutorialCompleted"] = save["CollectionTutorialComplete"] = save["ProfileTutorialComplete"] = True
save["TutorialsCompleted"] = [t["Id"] for t in tutorials]
start = datetime.datetime(2026, 1, 1, 12) + datetime.timedelta(seconds=seed)
save["LastOnlineTime"] = start.isoformat()
with open(save_path, "w") as f:
    json.dump(save, f)
