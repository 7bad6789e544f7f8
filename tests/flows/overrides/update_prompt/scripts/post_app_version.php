{"App Version": [{"version": "9.9"}]}
